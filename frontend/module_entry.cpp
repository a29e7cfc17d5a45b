// The window module's only entry: the game program finds the front-end here.
#include "frontend/front_end.hpp"

extern "C" const emberpath::frontend::FrontEnd* emberpath_front_end() {
    return &emberpath::frontend::LinkedFrontEnd();
}
