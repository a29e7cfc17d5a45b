#pragma once
#include <memory>

#include "engine/services/delivery.hpp"

namespace ember {

// Keep: one connection kept open from batch to batch, which spares a phone a TLS handshake per
// batch. OnePerRequest: a new connection each time (the benchmark compares them; a server that
// leaves Nagle's algorithm on stalls a kept connection's answers by the peer's delayed ACK).
enum class CurlConnections { Keep, OnePerRequest };

// The native transport: libcurl on one worker thread, one request at a time in the order sent.
// HTTP and HTTPS only, no redirect followed (it could carry the key elsewhere), 5 s to connect and
// 15 s for the whole request; the key travels only in the X-Emberpath-Key header.
std::unique_ptr<DeliveryTransport> MakeCurlTransport(
    CurlConnections connections = CurlConnections::Keep);

}  // namespace ember
