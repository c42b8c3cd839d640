/*
 * Gives tests real servers on the loopback address, with the file, hash and process helpers around
 * them. NginxServer writes its certificates and configuration into a folder, runs nginx as a child
 * process and reads what was served from the access log. ScriptedServer accepts connections on a
 * thread of its own and runs the test's handler on a further thread for each, so a test decides
 * every byte and pause of an answer. Its destructor signals through a pipe, which wakes the
 * waiting threads so that they can be joined.
 */
#include "tests/support/testservers.h"

#include <QCryptographicHash>
#include <QByteArray>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ktutest
{

// Binds to port 0 so that the kernel picks a free port, then reads the number back. The socket is
// closed before returning, so the port is not reserved for the caller. A failed bind gives 0.
int FreePort()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0)
    {
        socklen_t len = sizeof(addr);
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    close(fd);
    return port;
}

std::string MakeTempDir(const std::string& tag)
{
    const char* base = std::getenv("FG_TEST_TMP");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/" + tag + ".XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer that
    // ends in a null byte.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr)
        return std::string();
    return std::string(buf.data());
}

bool WriteFile(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path, bool* pOk)
{
    std::ifstream in(path, std::ios::binary);
    // Taken before reading, so it tells whether the file opened: an empty file gives an empty
    // string and true, a missing one an empty string and false.
    if (pOk != nullptr)
        *pOk = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Exists(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    return lstat(path.c_str(), &st) == 0;
}

std::string Md5Hex(const std::string& data)
{
    return QCryptographicHash::hash(QByteArray(data.data(), static_cast<int>(data.size())),
                                    QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

std::string RandomBytes(size_t n, unsigned seed)
{
    // The same seed and length give the same bytes in each run, so a failure can be repeated.
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(gen() & 0xFF);
    // Line ends in the middle of a package must arrive byte for byte.
    if (n > 4)
    {
        s[1] = '\r';
        s[2] = '\n';
        s[3] = '\n';
    }
    return s;
}

// Runs a program to its end and returns its exit code, with its output appended to the log. A
// program that cannot be started gives 127; a failed fork or wait, or death by a signal, gives -1.
// argv must hold at least the program's name.
int RunCommand(const std::vector<std::string>& argv, const std::string& logPath)
{
    pid_t pid = fork();
    if (pid == 0)
    {
        int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0)
        {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // _exit ends the child without running the exit handlers or flushing the output buffers it
        // copied from the test process.
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace
{
bool CanConnect(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    close(fd);
    return ok;
}
} // namespace

// Makes a test authority, then a server key with its signing request, then the server certificate
// signed by that authority. The order matters, as the last step reads files the first two write.
// For the Expired fault the validity is -1 days, so the certificate has already run out when it is
// made.
bool NginxServer::MakeCertificates(std::string* pError)
{
    std::string log = m_dir + "/openssl.log";
    std::string d = m_dir + "/";
    std::vector<std::vector<std::string>> steps = {
        {"openssl",
         "req",
         "-x509",
         "-newkey",
         "ec",
         "-pkeyopt",
         "ec_paramgen_curve:prime256v1",
         "-nodes",
         "-keyout",
         d + "ca.key",
         "-out",
         d + "ca.pem",
         "-days",
         "2",
         "-subj",
         "/CN=Framegate Test CA",
         "-addext",
         "basicConstraints=critical,CA:TRUE",
         "-addext",
         "keyUsage=critical,keyCertSign,cRLSign"},
        {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         d + "server.key", "-out", d + "server.csr", "-subj", "/CN=127.0.0.1"},
        {"openssl", "x509", "-req", "-in", d + "server.csr", "-CA", d + "ca.pem", "-CAkey", d + "ca.key",
         "-CAcreateserial", "-out", d + "server.pem", "-days", m_tlsFault == TlsFault::Expired ? "-1" : "2",
         "-extfile", d + "san.ext"},
    };
    // Must exist before the signing step reads it. The address is given as an alternative name
    // because clients check an IP address there.
    WriteFile(d + "san.ext", "subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n");
    for (const auto& step : steps)
    {
        if (RunCommand(step, log) != 0)
        {
            if (pError != nullptr)
                *pError = "openssl failed: " + ReadFile(log);
            return false;
        }
    }
    return true;
}

bool NginxServer::Start(const std::string& dir, bool bTls, std::string* pError)
{
    m_dir = dir;
    m_bTls = bTls;
    // The results are ignored, so folders left from an earlier start are simply used again.
    mkdir((dir + "/www").c_str(), 0755);
    mkdir((dir + "/tmp").c_str(), 0700);
    if (bTls && !MakeCertificates(pError))
        return false;
    // FreePort does not hold the port, so another process may take it before nginx binds. Each new
    // attempt picks a fresh port and writes the configuration again.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        m_nPort = FreePort();
        std::ostringstream conf;
        // Without daemon and master process, the forked child itself is the process that serves,
        // so m_pid is the right one to watch and to stop.
        conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
             << "pid " << dir << "/nginx.pid;\nerror_log " << dir << "/error.log warn;\n"
             << "events { worker_connections 128; }\n"
             << "http {\n"
             << "  log_format ktu '$request_uri $status $server_protocol range=$http_range "
                "sent=$body_bytes_sent';\n"
             << "  access_log " << dir << "/access.log ktu;\n"
             << "  client_body_temp_path " << dir << "/tmp/body;\n"
             << "  proxy_temp_path " << dir << "/tmp/proxy;\n"
             << "  fastcgi_temp_path " << dir << "/tmp/fastcgi;\n"
             << "  uwsgi_temp_path " << dir << "/tmp/uwsgi;\n"
             << "  scgi_temp_path " << dir << "/tmp/scgi;\n"
             << "  types { application/json json; }\n"
             << "  default_type application/octet-stream;\n"
             << "  sendfile on;\n"
             << "  server {\n"
             << "    listen 127.0.0.1:" << m_nPort << (bTls ? " ssl http2" : "") << ";\n";
        if (bTls)
            conf << "    ssl_certificate " << dir << "/server.pem;\n"
                 << "    ssl_certificate_key " << dir << "/server.key;\n"
                 << (m_tlsFault == TlsFault::OldProtocol
                         ? "    ssl_protocols TLSv1; ssl_ciphers DEFAULT:@SECLEVEL=0;\n"
                         : "");
        conf << "    root " << dir << "/www;\n"
             << "    location = /redirect/Update.json { return 302 /Update/Class/Firmware/Update.json; }\n"
             // Files in a folder named slow come at 64 KiB/s, so a test can act while a
             // transfer is under way.
             << "    location ~ /slow/ { limit_rate 64k; }\n";
        // The slash after the port makes nginx drop the prefix: /proxy/a.bin reaches the other
        // server as /a.bin. Buffering is off so that the other server's pauses reach the client as
        // well.
        if (m_nProxyPort != 0)
            conf << "    location /proxy/ { proxy_pass http://127.0.0.1:" << m_nProxyPort
                 << "/; proxy_buffering off; proxy_read_timeout 120s; }\n";
        conf << "  }\n}\n";
        WriteFile(dir + "/nginx.conf", conf.str());
        m_pid = fork();
        if (m_pid == 0)
        {
            int fd = open((dir + "/nginx.out").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (fd >= 0)
            {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            std::string conffile = dir + "/nginx.conf";
            // Also passed with -e, so that messages from before the configuration is read land in
            // the log quoted on failure.
            std::string errlog = dir + "/error.log";
            execlp("nginx", "nginx", "-p", dir.c_str(), "-c", conffile.c_str(), "-e", errlog.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        if (m_pid < 0)
            break;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool bExited = false;
        while (std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            // Notices at once when nginx gives up, instead of waiting out the 20 seconds.
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                bExited = true;
                break;
            }
            if (CanConnect(m_nPort))
                return true;
            usleep(20 * 1000);
        }
        // A child that exited was already reaped by the waitpid above, and its pid may be in use
        // again, so only one still running is stopped.
        if (!bExited)
            Stop();
        m_pid = -1;
    }
    if (pError != nullptr)
        *pError = "nginx did not start: " + ReadFile(dir + "/error.log") + ReadFile(dir + "/nginx.out");
    return false;
}

void NginxServer::Stop()
{
    // Zero or a negative pid would make kill address whole groups of processes.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    // A result of 0 means the child still runs. It has 10 seconds to end by itself; after SIGKILL
    // the wait may block, because that signal cannot be ignored.
    while (waitpid(m_pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        usleep(10 * 1000);
    }
    m_pid = -1;
}

std::string NginxServer::BaseUrl() const
{
    return std::string(m_bTls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_nPort);
}

std::string NginxServer::AccessLog() const
{
    return ReadFile(m_dir + "/access.log");
}

std::vector<long long> NginxServer::BytesSent(const std::string& path) const
{
    std::vector<long long> sent;
    const std::string log = AccessLog();
    // Gives one number per logged request, in log order. For /a.bin, the line "/a.bin 206 HTTP/1.1
    // range=bytes=10- sent=500" yields 500. The added space keeps /a.bin from matching /a.bin.sig.
    for (size_t pos = log.find(path + " "); pos != std::string::npos; pos = log.find(path + " ", pos + 1))
    {
        const size_t at = log.find("sent=", pos);
        // The position must lie before the line's end, so that a number is not taken from a later
        // request. The 5 skips "sent=".
        if (at != std::string::npos && at < log.find('\n', pos))
            sent.push_back(std::atoll(log.c_str() + at + 5));
    }
    return sent;
}

bool NginxServer::PutFile(const std::string& relPath, const std::string& data) const
{
    std::string path = DocRoot();
    size_t pos = 0;
    while ((pos = relPath.find('/', pos + 1)) != std::string::npos)
        mkdir((path + relPath.substr(0, pos)).c_str(), 0755);
    return WriteFile(path + relPath, data);
}

bool ScriptedServer::Connection::Send(const std::string& data) const
{
    size_t done = 0;
    while (done < data.size())
    {
        // May take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed connection
        // into an error result instead of a SIGPIPE that would end the test process.
        ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ScriptedServer::Connection::WaitForClose() const
{
    for (;;)
    {
        pollfd fds[2] = {{fd, POLLIN, 0}, {server->StopFd(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Looked at before the client's side, so a stopping server wins when both are ready.
        if (fds[1].revents != 0)
            return false;
        // Bytes the client still sends are read and dropped; only the end of the stream or an
        // error counts as its close.
        char buf[4096];
        ssize_t n = recv(fd, buf, sizeof(buf), 0);
        if (n <= 0)
        {
            server->NoteClientClosed();
            return true;
        }
    }
}

bool ScriptedServer::Connection::Pause(int ms) const
{
    pollfd stop{server->StopFd(), POLLIN, 0};
    // poll gives 0 only when the whole time has passed, so a stop cuts the pause short and returns
    // false.
    return poll(&stop, 1, ms) == 0;
}

bool ScriptedServer::Connection::Trickle(const std::string& data, size_t n, int gapMs) const
{
    // Sends pieces of n bytes with a pause after each, the last one included: 10 bytes with n at 4
    // go out as 4, 4 and 2. n must be above 0, or the loop makes no progress.
    for (size_t done = 0; done < data.size(); done += n)
    {
        if (!Send(data.substr(done, n)) || !Pause(gapMs))
            return false;
    }
    return true;
}

ScriptedServer::ScriptedServer(Handler handler) : m_handler(std::move(handler))
{
    if (pipe2(m_stopPipe, O_CLOEXEC) != 0)
        return;
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    // The kernel chose the port, so it is read back for BaseUrl. Unlike in FreePort, the socket
    // stays open and keeps the number.
    socklen_t len = sizeof(addr);
    getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_nPort = ntohs(addr.sin_port);
    listen(m_listenFd, 16);
    // Started last, because the loop uses the listening socket and the stop pipe from its first
    // step.
    m_thread = std::thread([this]() { AcceptLoop(); });
}

// The stop byte is not read by the loops, so the pipe stays readable and wakes each of them,
// whenever it polls. Release frees handlers waiting in WaitRelease. The accept thread is joined
// before the workers, so no worker can be added afterwards, and the descriptors are closed only
// once no thread polls them.
ScriptedServer::~ScriptedServer()
{
    if (m_stopPipe[1] >= 0)
    {
        char c = 'x';
        (void)!write(m_stopPipe[1], &c, 1);
    }
    Release();
    if (m_thread.joinable())
        m_thread.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        workers.swap(m_workers);
    }
    for (std::thread& t : workers)
        t.join();
    if (m_listenFd >= 0)
        close(m_listenFd);
    close(m_stopPipe[0]);
    close(m_stopPipe[1]);
}

std::string ScriptedServer::BaseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_nPort);
}

void ScriptedServer::Release()
{
    std::lock_guard<std::mutex> guard(m_releaseLock);
    // Stays set, so a WaitRelease that begins after the release returns true at once.
    m_bReleased = true;
    m_releaseCond.notify_all();
}

bool ScriptedServer::WaitRelease(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_releaseLock);
    return m_releaseCond.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [this]() { return m_bReleased; });
}

void ScriptedServer::AcceptLoop()
{
    for (;;)
    {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_nConnections;
        std::lock_guard<std::mutex> guard(m_lock);
        // A finished worker stays in the list until the destructor joins it.
        m_workers.emplace_back(
            [this, fd]()
            {
                Connection conn{fd, std::string(), this};
                // Read the request head, giving up when the server stops.
                char buf[4096];
                bool bClientClosed = false;
                while (conn.request.find("\r\n\r\n") == std::string::npos)
                {
                    pollfd pfds[2] = {{fd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
                    if (poll(pfds, 2, -1) < 0 || pfds[1].revents != 0)
                        break;
                    ssize_t n = recv(fd, buf, sizeof(buf), 0);
                    if (n <= 0)
                    {
                        bClientClosed = true;
                        break;
                    }
                    // Can take in the first bytes of a body too, if they arrive together with the
                    // end of the head.
                    conn.request.append(buf, static_cast<size_t>(n));
                }
                // The handler runs only with a complete request head, and its return ends the
                // connection, because the socket is closed right after.
                if (conn.request.find("\r\n\r\n") != std::string::npos)
                    m_handler(conn);
                else if (bClientClosed)
                    NoteClientClosed(); // let go before its request was even sent
                close(fd);
            });
    }
}

// With bHead the 44 bytes of the head come one every 2 seconds, about 88 seconds in all. Otherwise
// the head comes at once and 240 bytes of body follow, 4 a second for about a minute. The head
// announces 1000000 bytes, so the body stays incomplete either way.
ScriptedServer::Handler TricklingAnswer(bool bHead)
{
    return [bHead](ScriptedServer::Connection& c)
    {
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n";
        if (bHead)
            c.Trickle(head, 1, 2000);
        else if (c.Send(head))
            c.Trickle(std::string(240, '{'), 4, 1000);
    };
}

std::string RequestHeader(const std::string& request, const std::string& name)
{
    std::string lower = request;
    for (char& c : lower)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    // The line break in front makes the name match only at the start of a line, so Range is not
    // found inside X-Range.
    std::string key = "\r\n" + name + ":";
    for (char& c : key)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    size_t pos = lower.find(key);
    if (pos == std::string::npos)
        return std::string();
    size_t start = pos + key.size();
    size_t end = request.find("\r\n", start);
    // Found in the lower-case copy but cut from the original, so the value keeps its case; both
    // have the same length, so positions agree. A header given twice yields the first value, and a
    // missing one an empty string.
    std::string value = request.substr(start, end - start);
    while (!value.empty() && value[0] == ' ')
        value.erase(0, 1);
    return value;
}

} // namespace ktutest
