// HTTP and HTTPS through Windows' own WinHTTP (its TLS, its certificate
// store): one exchange at a time, the request's bounds on time and on the
// answer's bytes kept.
#pragma once

#include "base/http_transport.h"

class TWinHttpTransport final : public IHttpTransport {
public:
    THttpAnswer Exchange(const THttpRequest& request) override;
};
