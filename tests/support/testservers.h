// Servers the update library's tests talk to: a real nginx on 127.0.0.1 with a port and a
// folder of its own, and a small scripted socket server for answers nginx never gives.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace ktutest
{

// A port nobody listens on at the moment it is returned.
int FreePort();
std::string MakeTempDir(const std::string& tag);
bool WriteFile(const std::string& path, const std::string& data);
std::string ReadFile(const std::string& path, bool* pOk = nullptr);
bool Exists(const std::string& path);
std::string Md5Hex(const std::string& data);
std::string RandomBytes(size_t n, unsigned seed);
int RunCommand(const std::vector<std::string>& argv, const std::string& logPath);

class NginxServer
{
public:
    ~NginxServer() { Stop(); }
    // Serves dir/www; with bTls a throw-away CA signs the server's certificate, and the server
    // speaks https with HTTP/2. Files in any folder named slow are sent at 64 KiB/s.
    bool Start(const std::string& dir, bool bTls, std::string* pError);
    // Before Start: requests below /proxy/ are passed on, unbuffered, to a plain http server
    // on 127.0.0.1 at port (a scripted server's faults then also come over https).
    void SetProxy(int port) { m_nProxyPort = port; }
    // Before Start, for https: a server certificate that expired yesterday, or a server that
    // speaks only TLS 1.0 (which clients refuse).
    enum class TlsFault
    {
        None,
        Expired,
        OldProtocol,
    };
    void SetTlsFault(TlsFault fault) { m_tlsFault = fault; }
    void Stop();
    int Port() const { return m_nPort; }
    std::string BaseUrl() const;
    std::string DocRoot() const { return m_dir + "/www"; }
    std::string CaFile() const { return m_dir + "/ca.pem"; }
    std::string AccessLog() const;
    // The body bytes nginx sent for each request of path, in the order logged.
    std::vector<long long> BytesSent(const std::string& path) const;
    bool PutFile(const std::string& relPath, const std::string& data) const;

private:
    bool MakeCertificates(std::string* pError);
    std::string m_dir;
    bool m_bTls = false;
    int m_nPort = 0;
    int m_nProxyPort = 0;
    TlsFault m_tlsFault = TlsFault::None;
    pid_t m_pid = -1;
};

// Accepts connections on 127.0.0.1 and hands each, with the request read, to a handler on a
// thread of its own.
class ScriptedServer
{
public:
    struct Connection
    {
        int fd;
        std::string request;
        ScriptedServer* server;
        bool Send(const std::string& data) const;
        // Waits until the client closes or the server stops; true when the client closed.
        bool WaitForClose() const;
        // Waits ms; false when the server is stopping.
        bool Pause(int ms) const;
        // Sends data in pieces of n bytes with a pause after each; false once the client has
        // gone or the server stops.
        bool Trickle(const std::string& data, size_t n, int gapMs) const;
    };
    using Handler = std::function<void(Connection&)>;

    explicit ScriptedServer(Handler handler);
    ~ScriptedServer();
    int Port() const { return m_nPort; }
    std::string BaseUrl() const;
    int Connections() const { return m_nConnections.load(); }
    int ClosedByClient() const { return m_nClosedByClient.load(); }
    void Release(); // lets handlers waiting in WaitRelease go on
    bool WaitRelease(int timeoutMs);
    int StopFd() const { return m_stopPipe[0]; }
    void NoteClientClosed() { ++m_nClosedByClient; }

private:
    void AcceptLoop();
    Handler m_handler;
    int m_listenFd = -1;
    int m_stopPipe[2] = {-1, -1};
    int m_nPort = 0;
    std::thread m_thread;
    std::mutex m_lock;
    std::vector<std::thread> m_workers;
    std::atomic<int> m_nConnections{0};
    std::atomic<int> m_nClosedByClient{0};
    std::mutex m_releaseLock;
    std::condition_variable m_releaseCond;
    bool m_bReleased = false;
};

// An answer that trickles for a minute at most: its head a byte every 2 s (bHead), or its head
// at once and then a body of 4 bytes a second.
ScriptedServer::Handler TricklingAnswer(bool bHead);

// Header of an HTTP request, or empty.
std::string RequestHeader(const std::string& request, const std::string& name);

} // namespace ktutest
