// Reading a broker's address.
#include "publish/broker_url.h"

#include <charconv>

std::optional<BrokerUrl> ParseBrokerUrl(std::string_view url) {
  BrokerUrl b;
  if (url.starts_with("mqtts://")) {
    b.tls = true;
    b.port = 8883;
    url.remove_prefix(8);
  } else if (url.starts_with("mqtt://")) {
    url.remove_prefix(7);
  } else {
    return std::nullopt;
  }
  if (!url.empty() && url.back() == '/') url.remove_suffix(1);
  // Credentials never travel in the address (it shows in process lists).
  if (url.empty() || url.find_first_of("/@?# ") != std::string_view::npos) return std::nullopt;
  std::string_view host = url, port;
  // A bracketed IPv6 host: "[::1]:1884" gives host "::1" and port 1884. "[]" and anything after
  // the bracket other than ":PORT" are refused.
  if (url.front() == '[') {
    const std::size_t close = url.find(']');
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    host = url.substr(1, close - 1);
    const std::string_view rest = url.substr(close + 1);
    if (!rest.empty() && (rest.front() != ':' || rest.size() == 1)) return std::nullopt;
    if (!rest.empty()) port = rest.substr(1);
  } else if (const std::size_t colon = url.rfind(':'); colon != std::string_view::npos) {
    host = url.substr(0, colon);
    port = url.substr(colon + 1);
    if (port.empty() || host.empty() || host.find(':') != std::string_view::npos) return std::nullopt;
  }
  if (!port.empty()) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars must use up the whole text, so "80x" fails; an overflow fails through ec; 0 and
    // values above 65535 are refused.
    if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
      return std::nullopt;
    b.port = static_cast<std::uint16_t>(value);
  }
  b.host = std::string(host);
  return b;
}
