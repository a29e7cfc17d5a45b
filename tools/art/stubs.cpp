/*
 * Empty definitions satisfy the linker; the sheet list stays unchanged.
 */
#include "tools/art/sheet.hpp"
namespace emberpath::art {



void AddIcons(std::vector<Sheet>&) {}
void AddInterface(std::vector<Sheet>&) {}
}  // namespace emberpath::art
