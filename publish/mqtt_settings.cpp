// The [MQTT] section and the password's sources.
#include "publish/mqtt_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace {

constexpr const char* kSection = "MQTT";

// *value changes only when Ini_GetString returns a positive result, so an absent key keeps the
// caller's default.
void GetText(IniText ini, const char* key, std::string* value) {
  std::string text;
  if (Ini_GetString(ini, kSection, key, &text) > 0) *value = text;
}

}  // namespace

void ReadMqttSection(IniText ini, MqttSettings* s) {
  int publish = 0;
  // A key that is found with any value other than 1 turns publishing off.
  if (Ini_GetInt(ini, kSection, "Publish", &publish) > 0) s->publish = publish == 1;
  GetText(ini, "Broker", &s->broker);
  GetText(ini, "Prefix", &s->prefix);
  GetText(ini, "CA file", &s->caFile);
  GetText(ini, "Certificate file", &s->certFile);
  GetText(ini, "Key file", &s->keyFile);
  GetText(ini, "User name", &s->username);
  GetText(ini, "Spool", &s->spoolDir);
  int capMiB = 0;
  // A zero or negative cap is ignored. MiB become bytes by a 20-bit shift: 512 gives 536870912.
  if (Ini_GetInt(ini, kSection, "Spool cap MiB", &capMiB) > 0 && capMiB > 0)
    s->spoolCapBytes = static_cast<std::uint64_t>(capMiB) << 20;
}

void WriteMqttSection(IniText ini, const MqttSettings& s) {
  // The whole struct is compared with a default one, so a single changed field writes every key.
  if (s == MqttSettings{}) return;
  Ini_PutInt(ini, kSection, "Publish", s.publish ? 1 : 0);
  Ini_PutString(ini, kSection, "Broker", s.broker.c_str());
  Ini_PutString(ini, kSection, "Prefix", s.prefix.c_str());
  Ini_PutString(ini, kSection, "CA file", s.caFile.c_str());
  Ini_PutString(ini, kSection, "Certificate file", s.certFile.c_str());
  Ini_PutString(ini, kSection, "Key file", s.keyFile.c_str());
  Ini_PutString(ini, kSection, "User name", s.username.c_str());
  Ini_PutString(ini, kSection, "Spool", s.spoolDir.c_str());
  // The cap goes back in whole MiB, dropping any remainder; the default 1 GiB writes 1024.
  Ini_PutInt(ini, kSection, "Spool cap MiB", static_cast<long>(s.spoolCapBytes >> 20));
}

std::optional<std::string> MqttPassword(const std::string& file, std::string* error) {
  // A non-empty environment variable wins without the file being looked at. An empty one counts as
  // unset.
  if (const char* env = std::getenv("QX_MQTT_PASSWORD"); env && *env) return std::string(env);
  if (file.empty()) return std::nullopt;
  struct stat st {};
  // The file must exist, parse and hold a non-empty Password. These failures leave *error
  // untouched.
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  IniText ini = Ini_New(0);
  std::string password;
  const bool read = Ini_ReadFromFile(ini, file.c_str()) >= 0 && Ini_GetString(ini, kSection, "Password", &password) > 0;
  Ini_Dispose(ini);
  if (!read || password.empty()) return std::nullopt;
  // The permission check runs only once a password was found. Any group or other bit, or an owner
  // other than the effective user, refuses it.
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_uid != ::geteuid()) {
    *error = file + " holds a password but others may read it; make it readable by its owner only (chmod 600)";
    return std::nullopt;
  }
  return password;
}

std::string DefaultTopicPrefix(int comPort) { return DefaultTopicBase() + "/COM" + std::to_string(comPort); }

std::string DefaultTopicBase() {
  std::array<char, 256> host{};
  // One byte less than the buffer is passed, so the zeroed last byte keeps a cut name terminated.
  // A failure or an empty name gives "host".
  if (::gethostname(host.data(), host.size() - 1) != 0 || host[0] == '\0') host = {'h', 'o', 's', 't'};
  std::string name = host.data();
  // A topic level holds no wildcards or separators.
  for (char& c : name)
    if (c == '/' || c == '+' || c == '#') c = '_';
  // For example, a host "a/b" gives "qxvizoz/a_b".
  return "qxvizoz/" + name;
}

std::string DefaultSpoolDir() {
  // With neither XDG_STATE_HOME nor HOME set, the folder goes under /tmp.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
    return std::string(state) + "/M-OPT-QX-Vizoz/spool";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/state/M-OPT-QX-Vizoz/spool";
}
