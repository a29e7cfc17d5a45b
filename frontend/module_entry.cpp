// The window module's entries: the game program checks the stamp, then finds the front-end here.
#include "build_id.hpp"
#include "frontend/front_end.hpp"

extern "C" const emberpath::frontend::ModuleStamp* emberpath_window_stamp() {
    static constexpr emberpath::frontend::ModuleStamp stamp{emberpath::kBuildId,
                                                            sizeof(emberpath::frontend::FrontEnd)};
    return &stamp;
}

extern "C" const emberpath::frontend::FrontEnd* emberpath_front_end() {
    return &emberpath::frontend::LinkedFrontEnd();
}
