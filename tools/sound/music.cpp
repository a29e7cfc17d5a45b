#include "tools/sound/catalogue.hpp"

namespace emberpath::sound {

std::vector<NamedSound> MakeMusic() { return {}; }

}  // namespace emberpath::sound
