#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vellicord::testing {

// A certificate authority made with openssl for one test, and a server
// certificate it signed for loopback addresses. The system trusts neither.
struct TestAuthority {
    std::filesystem::path caFile;       // the authority's certificate (PEM)
    std::filesystem::path certificate;  // the server's certificate (PEM)
    std::filesystem::path key;          // the server's private key (PEM)

    // Makes the files in `folder`; false when openssl failed or is missing.
    bool Make(const std::filesystem::path& folder, const std::vector<std::string>& addresses) {
        caFile = folder / "ca.pem";
        certificate = folder / "server.pem";
        key = folder / "server.key";
        const std::filesystem::path caKey = folder / "ca.key";
        const std::filesystem::path request = folder / "server.csr";
        const std::filesystem::path extensions = folder / "server.ext";
        std::string names = "subjectAltName=DNS:localhost";
        for (const std::string& address : addresses)
            names += ",IP:" + address;
        std::ofstream(extensions) << names << "\n";
        const std::string curve = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        return Run("openssl req -x509" + curve + " -days 1 -subj '/CN=Vellicord Test CA'" +
                   " -addext basicConstraints=critical,CA:TRUE" +
                   " -addext keyUsage=critical,keyCertSign,cRLSign -keyout " + Quoted(caKey) +
                   " -out " + Quoted(caFile)) &&
               Run("openssl req" + curve + " -subj /CN=localhost -keyout " + Quoted(key) +
                   " -out " + Quoted(request)) &&
               Run("openssl x509 -req -days 1 -set_serial 2 -in " + Quoted(request) + " -CA " +
                   Quoted(caFile) + " -CAkey " + Quoted(caKey) + " -extfile " + Quoted(extensions) +
                   " -out " + Quoted(certificate));
    }

  private:
    static std::string Quoted(const std::filesystem::path& path) {
        return "'" + path.string() + "'";
    }
    static bool Run(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }
};

}  // namespace vellicord::testing
