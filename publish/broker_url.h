// Where the broker is: mqtt://HOST[:PORT] (1883) or mqtts://HOST[:PORT]
// (8883, TLS).  A host may be a name, an IPv4 address or [IPv6].
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct BrokerUrl {
  std::string host;
  std::uint16_t port = 1883;
  bool tls = false;
};

// Empty for anything else (another scheme, a path, user or password in the
// address, a port out of range).
std::optional<BrokerUrl> ParseBrokerUrl(std::string_view url);
