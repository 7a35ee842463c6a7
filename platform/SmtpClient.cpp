#include "platform/SmtpClient.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QUrl>
#include <QUuid>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

// A refusal of the mail's own values, raised before any connection is made.
struct MailRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Mailbox {
    QString name;       // display name, may be empty
    QByteArray address; // what goes between < and >
};

// Removes NUL characters too. Used for text that goes into a header line or an error message,
// where a break would start a new line.
QString withoutLineBreaks(QString text)
{
    text.remove(QChar('\r'));
    text.remove(QChar('\n'));
    text.remove(QChar('\0'));
    return text;
}

// The address is placed between angle brackets in SMTP commands and in headers. A line break would
// end that line early and a bracket would end the address, so such an address is refused rather
// than altered.
bool holdsUnsafeAddressCharacter(const QString& address)
{
    return std::any_of(address.begin(), address.end(),
                       [](QChar c) { return c == '\r' || c == '\n' || c == '\0' || c == '<' || c == '>'; });
}

// An empty address is refused unless it is the sender's: that is the null reverse-path "<>".
Mailbox parseMailbox(const QString& text, bool mayBeEmpty = false)
{
    const QString trimmed = text.trimmed();
    QString name;
    QString address = trimmed;
    const qsizetype open = trimmed.indexOf('<');
    if (open >= 0 && trimmed.endsWith('>')) {
        name = trimmed.left(open).trimmed();
        address = trimmed.mid(open + 1, trimmed.size() - open - 2).trimmed();
    }
    if (holdsUnsafeAddressCharacter(address))
        throw MailRefused("The e-mail address \"" + withoutLineBreaks(trimmed).toStdString() +
                          "\" holds a line break, \"<\" or \">\"");
    if (address.isEmpty() && !mayBeEmpty)
        throw MailRefused("An e-mail address is empty");
    return {withoutLineBreaks(name), address.toUtf8()};
}

QList<Mailbox> parseRecipients(const QString& text)
{
    QList<Mailbox> list;
    for (const QString& part : text.split(',')) {
        // Empty pieces are skipped, so a trailing or doubled comma does no harm, but one bad
        // address refuses the whole mail.
        if (!part.trimmed().isEmpty())
            list.append(parseMailbox(part));
    }
    if (list.isEmpty())
        throw MailRefused("No recipient address is given");
    return list;
}

// Control characters count as not plain, so folded header text with its line breaks fails this
// test. Empty input passes.
bool isPlainAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 32 && c < 127; });
}

// A header value: plain when it is short printable ASCII, else RFC 2047 encoded words, folded.
QByteArray headerText(const QString& text)
{
    const QByteArray utf8 = withoutLineBreaks(text).toUtf8();
    if (isPlainAscii(utf8) && utf8.size() <= 900)
        return utf8;
    QByteArray out;
    qsizetype start = 0;
    while (start < utf8.size()) {
        // 45 bytes make 60 base64 characters, and with the 12 around them an encoded word is 72
        // long, within the 75 that RFC 2047 allows.
        qsizetype end = std::min<qsizetype>(start + 45, utf8.size());
        // Bytes of the form 10xxxxxx continue a UTF-8 character. Stepping back while the next word
        // would begin with one moves the whole character there; that is three steps at most, so
        // each word still makes progress.
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end; // never split a character
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=";
        start = end;
    }
    return out;
}

QByteArray mailboxHeader(const Mailbox& box)
{
    if (box.name.isEmpty())
        return box.address;
    QByteArray name = headerText(box.name);
    if (isPlainAscii(name))
        name = '"' + name.replace('\\', "\\\\").replace('"', "\\\"") + '"';
    return name + " <" + box.address + ">";
}

QByteArray bodyInBase64(const QString& body)
{
    QString text = body;
    // The order matters: CRLF is reduced to LF before lone CRs are converted, and only then does
    // each LF become CRLF. Otherwise a CRLF in the input would count as two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    QByteArray utf8 = text.toUtf8().replace("\n", "\r\n");
    // The body always ends in a line break, so an empty one is sent as a single CRLF.
    if (!utf8.endsWith("\r\n"))
        utf8 += "\r\n";
    const QByteArray encoded = utf8.toBase64();
    QByteArray out;
    // MIME limits base64 lines to 76 characters.
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

QByteArray localHostName()
{
    std::array<char, 256> name{};
    // The last byte of the zeroed array is never offered to gethostname, so the name is terminated
    // even if it was cut short.
    if (gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0')
        return "localhost";
    return QByteArray(name.data());
}

QByteArray buildMessage(const Mailbox& from, const QList<Mailbox>& to, const SmtpMail& mail)
{
    QByteArray recipients;
    for (const Mailbox& box : to)
        recipients += (recipients.isEmpty() ? "" : ", ") + mailboxHeader(box);
    QByteArray message;
    message += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    if (!from.address.isEmpty())
        message += "From: " + mailboxHeader(from) + "\r\n";
    message += "To: " + recipients + "\r\n";
    message += "Subject: " + headerText(mail.subject) + "\r\n";
    message += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" +
               localHostName() + ">\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=UTF-8\r\n";
    message += "Content-Transfer-Encoding: base64\r\n";
    message += "\r\n";
    message += bodyInBase64(mail.body);
    return message;
}

bool isHostNameLabel(const QString& label)
{
    return !label.isEmpty() && label.size() <= 63 && !label.startsWith('-') && !label.endsWith('-') &&
           std::all_of(label.begin(), label.end(), [](QChar c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
           });
}

bool isHostName(QString text)
{
    if (text.endsWith('.'))
        text.chop(1);
    if (text.isEmpty() || text.size() > 253)
        return false;
    const QStringList labels = text.split('.');
    // All digits and dots is an IPv4 address or nothing.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || c == '.'; }))
        return false;
    return std::all_of(labels.begin(), labels.end(), isHostNameLabel);
}

bool isAddress(const QString& text, int family)
{
    std::array<unsigned char, 16> binary{};
    return inet_pton(family, text.toLatin1().constData(), binary.data()) == 1;
}

// smtp://host:port/<local host name>; the path is the name the client gives in EHLO.
QByteArray serverUrl(const SmtpServer& server)
{
    QString host = server.host.trimmed();
    if (host.isEmpty())
        throw MailRefused("No SMTP server is given");
    const bool bracketed = host.startsWith('[') && host.endsWith(']');
    if (bracketed)
        host = host.mid(1, host.size() - 2);
    const bool ipv6 = isAddress(host, AF_INET6);
    if (!ipv6 && (bracketed || (!isAddress(host, AF_INET) && !isHostName(host))))
        throw MailRefused("SMTP server must be a host name or an address");
    if (ipv6)
        host = '[' + host + ']';
    return "smtp://" + host.toLatin1() + ':' + QByteArray::number(server.port) + '/' +
           QUrl::toPercentEncoding(QString::fromLatin1(localHostName()));
}

struct Upload {
    // A reference, not a copy: the message must outlive the transfer.
    const QByteArray& data;
    qsizetype sent = 0;
};

// libcurl calls this repeatedly, each time with room for size * count bytes. Returning 0 once
// everything has been sent marks the end of the data.
size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const size_t n = std::min<size_t>(size * count, static_cast<size_t>(upload->data.size() - upload->sent));
    std::copy_n(upload->data.constData() + upload->sent, n, buffer);
    upload->sent += static_cast<qsizetype>(n);
    return n;
}

// The commands whose replies are watched; any other line the client sends (the Base64 lines of AUTH) belongs
// to the command before it and is never kept.
constexpr std::array<std::string_view, 10> kCommands = {"EHLO",    "HELO", "STARTTLS", "AUTH", "MAIL FROM",
                                                        "RCPT TO", "DATA", "RSET",     "NOOP", "QUIT"};

std::string_view commandOf(std::string_view line)
{
    for (std::string_view command : kCommands) {
        if (line.size() < command.size())
            continue;
        const bool same = std::equal(command.begin(), command.end(), line.begin(), [](char a, char b) {
            return a == (b >= 'a' && b <= 'z' ? char(b - 32) : b);
        });
        const char next = line.size() > command.size() ? line[command.size()] : '\r';
        if (same && (next == ' ' || next == ':' || next == '\r' || next == '\n'))
            return command;
    }
    return {};
}

// What the exchange showed, kept without any argument the client sent: the commands that went out, and the
// refusal of the last failing reply that no accepting reply followed (QUIT and its reply do not count).
struct Watch {
    std::string command; // the last command sent, its name only
    bool sentAuth = false;
    bool sentStartTls = false;
    bool tlsUp = false; // a command went out after STARTTLS
    bool sentMail = false;
    std::string replyLines; // texts of a multi-line reply so far
    std::string refusal;

    void sent(std::string_view line)
    {
        const std::string_view name = commandOf(line);
        if (name.empty() || command == "QUIT")
            return;
        tlsUp = tlsUp || sentStartTls;
        sentStartTls = sentStartTls || name == "STARTTLS";
        sentAuth = sentAuth || name == "AUTH";
        sentMail = sentMail || name == "MAIL FROM";
        command = name;
    }

    void received(std::string_view line)
    {
        if (command == "QUIT")
            return;
        std::string text(line.substr(0, 300));
        std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 32; });
        if (text.size() < 3)
            return;
        if (text.size() > 3 && text[3] == '-') {
            replyLines += (replyLines.empty() ? "" : " ") + text.substr(4);
            return;
        }
        std::string reply = text;
        if (!replyLines.empty())
            reply = text.substr(0, 3) + ' ' + replyLines + (text.size() > 4 ? ' ' + text.substr(4) : "");
        replyLines.clear();
        if (reply[0] == '4' || reply[0] == '5')
            refusal =
                (command.empty() ? std::string("Server greeting") : command + " refused") + ": " + reply;
        else
            refusal.clear();
    }
};

int watchExchange(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* watch = static_cast<Watch*>(user);
    if (type != CURLINFO_HEADER_OUT && type != CURLINFO_HEADER_IN)
        return 0;
    std::string_view chunk(data, size);
    while (!chunk.empty()) {
        const size_t end = std::min(chunk.find('\n'), chunk.size() - 1);
        const std::string_view line = chunk.substr(0, end + 1);
        if (type == CURLINFO_HEADER_OUT)
            watch->sent(line);
        else
            watch->received(line);
        chunk.remove_prefix(line.size());
    }
    return 0;
}

struct CurlFree {
    void operator()(CURL* p) const { curl_easy_cleanup(p); }
};
struct SlistFree {
    void operator()(curl_slist* p) const { curl_slist_free_all(p); }
};

// The addresses for the SMTP commands are held apart from the message, whose From and To headers
// are only text for the reader.
struct Envelope {
    QByteArray url;
    QByteArray from;
    QList<QByteArray> recipients;
    QByteArray message;
};

// How one connection runs: with or without the login, STARTTLS when offered or never, the certificate
// verified or not.
struct Mode {
    bool withCredentials = false;
    bool startTls = true;
    bool verify = false;
};

struct Attempt {
    CURLcode code = CURLE_OK;
    std::string error;
    Watch watch;
};

// Rounds up to whole seconds with a minimum of one: 1500 ms gives 2499 / 1000 = 2, and 0 ms gives
// 1, since zero would not mean a short timeout to libcurl.
long replySeconds(std::chrono::milliseconds timeout)
{
    return std::max<long>(1, static_cast<long>((timeout.count() + 999) / 1000));
}

Attempt runExchange(const SmtpServer& server, const Envelope& envelope, const Mode& mode)
{
    Attempt attempt;
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) {
        attempt.code = CURLE_FAILED_INIT;
        return attempt;
    }
    std::unique_ptr<curl_slist, SlistFree> recipients;
    for (const QByteArray& address : envelope.recipients) {
        curl_slist* next = curl_slist_append(recipients.get(), "<" + address + ">");
        if (!next) {
            attempt.code = CURLE_OUT_OF_MEMORY;
            return attempt;
        }
        recipients.release();
        recipients.reset(next);
    }
    std::array<char, CURL_ERROR_SIZE> errorBuffer{};
    Upload upload{envelope.message};
    QByteArray login = server.login.toUtf8();
    QByteArray password = server.password.toUtf8();
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, envelope.url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer.data());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(server.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, replySeconds(server.replyTimeout));
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(mode.startTls ? CURLUSESSL_TRY : CURLUSESSL_NONE));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, mode.verify ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, mode.verify ? 2L : 0L);
    const QByteArray caFile = server.caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    if (mode.withCredentials) {
        curl_easy_setopt(h, CURLOPT_USERNAME, login.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, watchExchange);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &attempt.watch);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L); // feeds watchExchange only; nothing is written anywhere
    // "<>" is the null reverse-path of an empty sender.
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, ("<" + envelope.from + ">").constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(envelope.message.size()));
    attempt.code = curl_easy_perform(h);
    curl.reset(); // sends QUIT and closes the connection
    password.fill('\0');
    if (attempt.code != CURLE_OK)
        attempt.error = errorBuffer[0] != '\0' ? errorBuffer.data() : curl_easy_strerror(attempt.code);
    return attempt;
}

bool isTlsFailure(CURLcode code)
{
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ISSUER_ERROR:
        return true;
    default:
        return false;
    }
}

// STARTTLS went out and the secure connection never carried a command.
bool tlsFailed(const Attempt& attempt)
{
    return attempt.watch.sentStartTls && !attempt.watch.tlsUp && isTlsFailure(attempt.code);
}

// The failure's text: the server's refusal when it refused, else the client's.
std::string failureText(const Attempt& attempt, const Mode& mode)
{
    if (!attempt.watch.refusal.empty())
        return attempt.watch.refusal;
    std::string text = attempt.error.empty() ? curl_easy_strerror(attempt.code) : attempt.error;
    if (mode.withCredentials && tlsFailed(attempt))
        text = std::string("The SMTP server offers STARTTLS, but ") +
               (attempt.code == CURLE_PEER_FAILED_VERIFICATION ? "its certificate could not be verified"
                                                               : "no secure connection could be set up") +
               " (" + text + "); the login was not sent";
    return text;
}

// libcurl's global setup must come before the first handle; call_once makes concurrent first mails
// wait for it.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

SmtpResult sendSmtpMail(const SmtpServer& server, const SmtpMail& mail)
{
    Envelope envelope;
    try {
        const Mailbox from = parseMailbox(mail.from, true);
        const QList<Mailbox> to = parseRecipients(mail.recipients);
        envelope.url = serverUrl(server);
        envelope.from = from.address;
        for (const Mailbox& box : to)
            envelope.recipients.append(box.address);
        envelope.message = buildMessage(from, to, mail);
    } catch (const MailRefused& e) {
        return {false, QString::fromUtf8(e.what())};
    }
    initCurlOnce();
    // A login goes only over a verified connection, or in clear to a server that offers no STARTTLS. Without
    // one the mail goes as it would in clear: encrypted when possible, verified or not.
    Mode mode;
    mode.withCredentials = !server.login.isEmpty();
    mode.verify = mode.withCredentials;
    Attempt attempt = runExchange(server, envelope, mode);
    // Restricted to LOGIN, libcurl refuses before any mail command when the server offers AUTH without LOGIN;
    // the mail then goes without authentication.
    if (mode.withCredentials && attempt.code == CURLE_LOGIN_DENIED && !attempt.watch.sentAuth) {
        mode = Mode{};
        attempt = runExchange(server, envelope, mode);
    }
    if (!mode.withCredentials && tlsFailed(attempt) && !attempt.watch.sentMail) {
        mode.startTls = false;
        attempt = runExchange(server, envelope, mode);
    }
    if (attempt.code == CURLE_OK)
        return {true, {}};
    return {false, QString::fromUtf8(failureText(attempt, mode).c_str())};
}
