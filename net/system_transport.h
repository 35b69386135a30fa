// This system's transport for the board client: cpp-httplib on Linux,
// WinHTTP on Windows.
#pragma once

#include <memory>

#include "base/http_transport.h"

std::unique_ptr<IHttpTransport> MakeSystemHttpTransport();
