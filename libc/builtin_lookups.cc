// A program linked with the C library statically looks up user, group and
// host names with the lookups built into that library only.
//
// Left to /etc/nsswitch.conf, the static C library loads the system's NSS
// modules (libnss_systemd.so.2, libnss_sss.so.2, ...) for any name its own
// "files" lookup does not answer. Those modules are built for the system's
// shared C library, of another version or another kind, and a static-pie
// program that loads one crashes. So before the first lookup every
// database is set to the built-in sources: passwd and group from
// /etc/passwd and /etc/group, hosts from /etc/hosts and then DNS
// (/etc/resolv.conf). A user known only to a network directory then has no
// name, as under a C library without that module. The lookups are reached
// through linker wraps (cmake/static_libraries.cmake), so a program that
// looks up no name pays nothing for this.
#include <grp.h>
#include <netdb.h>
#include <pwd.h>

extern "C" int __nss_configure_lookup(const char* database, const char* service);

namespace {

void UseBuiltinLookupsOnly() {
  static const bool configured = [] {
    __nss_configure_lookup("passwd", "files");
    __nss_configure_lookup("group", "files");
    __nss_configure_lookup("shadow", "files");
    __nss_configure_lookup("hosts", "files dns");
    __nss_configure_lookup("services", "files");
    __nss_configure_lookup("protocols", "files");
    return true;
  }();
  (void)configured;
}

}  // namespace

extern "C" {

struct passwd* __real_getpwuid(uid_t uid);
struct passwd* __real_getpwnam(const char* name);
struct group* __real_getgrgid(gid_t gid);
struct group* __real_getgrnam(const char* name);
struct hostent* __real_gethostbyname(const char* name);
int __real_getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                       struct addrinfo** found);

struct passwd* __wrap_getpwuid(uid_t uid) {
  UseBuiltinLookupsOnly();
  return __real_getpwuid(uid);
}

struct passwd* __wrap_getpwnam(const char* name) {
  UseBuiltinLookupsOnly();
  return __real_getpwnam(name);
}

struct group* __wrap_getgrgid(gid_t gid) {
  UseBuiltinLookupsOnly();
  return __real_getgrgid(gid);
}

struct group* __wrap_getgrnam(const char* name) {
  UseBuiltinLookupsOnly();
  return __real_getgrnam(name);
}

struct hostent* __wrap_gethostbyname(const char* name) {
  UseBuiltinLookupsOnly();
  return __real_gethostbyname(name);
}

int __wrap_getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                       struct addrinfo** found) {
  UseBuiltinLookupsOnly();
  return __real_getaddrinfo(node, service, hints, found);
}

}  // extern "C"
