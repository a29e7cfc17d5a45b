#pragma once
#include <memory>

#include "engine/services/delivery.hpp"

namespace emberpath::frontend {

// The page's analytics transport: the browser's fetch. Each batch is POSTed with its key in the
// X-Emberpath-Key header only, no redirect followed (it could carry the key elsewhere) and 15 s
// for the whole request; the answer comes back on the page's one thread, from the fetch's
// promise. Requests run at once, in the order sent; the sender keeps one per service.
std::unique_ptr<ember::DeliveryTransport> MakeFetchTransport();

}  // namespace emberpath::frontend
