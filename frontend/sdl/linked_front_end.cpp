/*
 * Binds the front-end's table to the SDL host's functions; the table is one function-local static,
 * so every caller shares the same object.
 */
#include "frontend/front_end.hpp"

namespace emberpath::frontend {

const FrontEnd& LinkedFrontEnd() {
    static const FrontEnd frontEnd{
        &NoDisplayReason,
        &PlayInWindow,
        [](const HostOptions& options, ember::Log& log) -> std::unique_ptr<Pictures> {
            return std::make_unique<OffscreenPictures>(options, log);
        },
        &PlayAndWriteScreenshot,
    };
    return frontEnd;
}

}  // namespace emberpath::frontend
