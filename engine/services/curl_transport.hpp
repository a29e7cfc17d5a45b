#pragma once
#include <memory>

#include "engine/services/delivery.hpp"

namespace ember {

// The native transport: libcurl on one worker thread, one request at a time in the order sent,
// over a connection kept open between them. HTTP and HTTPS only, no redirect followed (it could
// carry the key elsewhere), 5 s to connect and 15 s for the whole request; the key travels only in
// the X-Emberpath-Key header.
std::unique_ptr<DeliveryTransport> MakeCurlTransport();

}  // namespace ember
