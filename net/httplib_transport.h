// HTTP and HTTPS through cpp-httplib (Linux): a connection kept alive per
// origin, the request's bounds on time and on the answer's bytes kept.
// HTTPS checks the board's certificate against the system's authorities.
#pragma once

#include <memory>
#include <string>

#include "base/http_transport.h"

namespace httplib {
class Client;
}

class THttplibTransport final : public IHttpTransport {
public:
    THttplibTransport();
    ~THttplibTransport() override;
    THttpAnswer Exchange(const THttpRequest& request) override;

private:
    std::string origin_;
    std::unique_ptr<httplib::Client> client_;
};
