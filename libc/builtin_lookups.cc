// A program linked with the C library statically looks up user, group and
// host names with the lookups built into that library only.
//
// Left to /etc/nsswitch.conf, the static C library loads the system's NSS
// modules (libnss_systemd.so.2, libnss_sss.so.2, ...) for any name its own
// "files" lookup does not answer. Those modules are built for the system's
// shared C library, of another version or another kind, and a static-pie
// program that loads one crashes. So every database that the interpreter
// or RexxUtil reads is set to the built-in sources before main runs:
// passwd and group from /etc/passwd and /etc/group, hosts from /etc/hosts
// and then DNS (/etc/resolv.conf). A user known only to a network
// directory then has no name, as under a C library without that module.

extern "C" int __nss_configure_lookup(const char* database, const char* service);

namespace {

__attribute__((constructor)) void UseBuiltinLookupsOnly() {
  __nss_configure_lookup("passwd", "files");
  __nss_configure_lookup("group", "files");
  __nss_configure_lookup("shadow", "files");
  __nss_configure_lookup("hosts", "files dns");
  __nss_configure_lookup("services", "files");
  __nss_configure_lookup("protocols", "files");
}

}  // namespace
