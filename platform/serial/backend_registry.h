// Creates the backend of a COM port: the factory set for that port with
// setBackendFactory (com_backend.h), otherwise the serial device backend.
#pragma once

#include <memory>

#include "platform/com_backend.h"

namespace qx::com {

// deviceName "" means the device that devicePathFor(port) names.
// Null when the port number is out of range or the factory gives none.
std::unique_ptr<Backend> makeBackend(int port, const char* deviceName);

}  // namespace qx::com
