// A window module of another build, for the program to refuse before it runs any of it: built plain,
// one from before build ids, which exports only the entry; with TABLE_GROWN_BY, one of this build
// whose table has another size.
#include <cstdlib>

#include "build_id.hpp"
#include "frontend/front_end.hpp"

#ifdef TABLE_GROWN_BY
extern "C" const emberpath::frontend::ModuleStamp* emberpath_window_stamp() {
    static constexpr emberpath::frontend::ModuleStamp stamp{
        emberpath::kBuildId, sizeof(emberpath::frontend::FrontEnd) + TABLE_GROWN_BY};
    return &stamp;
}
#endif

// A program that refuses the module never gets this far.
extern "C" const emberpath::frontend::FrontEnd* emberpath_front_end() { std::abort(); }
