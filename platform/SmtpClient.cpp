/*
 * Sends one plain-text mail through an SMTP server with libcurl. sendSmtpMail first checks the
 * addresses and the server name and builds the complete message, so bad input is refused before
 * any connection. runExchange then performs one exchange, with a debug callback noting whether an
 * AUTH command went out and what the server last replied. Those notes decide whether a second
 * exchange without login follows, and they enrich the error text.
 */
#include "platform/SmtpClient.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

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

Mailbox parseMailbox(const QString& text)
{
    const QString trimmed = text.trimmed();
    QString name;
    QString address = trimmed;
    const qsizetype open = trimmed.indexOf('<');
    // "Sales <box>" has "<" at 6 and is 11 long, so 11 - 6 - 2 = 3 characters are taken from
    // position 7. Text without this form is treated as an address as a whole.
    if (open >= 0 && trimmed.endsWith('>')) {
        name = trimmed.left(open).trimmed();
        address = trimmed.mid(open + 1, trimmed.size() - open - 2).trimmed();
    }
    if (holdsUnsafeAddressCharacter(address))
        throw MailRefused("The e-mail address \"" + withoutLineBreaks(trimmed).toStdString() +
                          "\" holds a line break, \"<\" or \">\"");
    if (address.isEmpty())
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

// Header lines end in CRLF, and the empty line separates them from the body. The message is built
// once per mail, so a second exchange sends the same Date and Message-ID.
QByteArray buildMessage(const Mailbox& from, const QList<Mailbox>& to, const SmtpMail& mail)
{
    QByteArray recipients;
    for (const Mailbox& box : to)
        recipients += (recipients.isEmpty() ? "" : ", ") + mailboxHeader(box);
    QByteArray message;
    // Qt writes this format with English day and month names whatever the locale, as mail
    // requires.
    message += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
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

bool isValidHostCharacter(QChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || c == ':';
}

// smtp://host:port/<local host name>; the path is the name the client gives in EHLO.
QByteArray serverUrl(const SmtpServer& server)
{
    QString host = server.host.trimmed();
    // Brackets around an IPv6 address are taken off for the check and put back below whenever the
    // host contains a colon, so it may be given with or without them.
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    if (host.isEmpty())
        throw MailRefused("No SMTP server is given");
    // The host is pasted into a URL, where characters such as "/", "@" or "?" would change its
    // meaning. The check also leaves only ASCII, so toLatin1 below loses nothing.
    if (!std::all_of(host.begin(), host.end(), isValidHostCharacter))
        throw MailRefused("The SMTP server name \"" + withoutLineBreaks(host).toStdString() +
                          "\" is not valid");
    if (host.contains(':'))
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

// What the exchange showed, kept without any command text: whether an AUTH command went out, and the
// server's last reply.
struct Watch {
    bool sentAuth = false;
    std::string lastReply;
};

// libcurl passes data with a length and without a terminating NUL, so all access goes by size. The
// function must return 0.
int watchExchange(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* watch = static_cast<Watch*>(user);
    if (type == CURLINFO_HEADER_OUT && size >= 5 && std::equal(data, data + 5, "AUTH "))
        watch->sentAuth = true;
    if (type == CURLINFO_HEADER_IN) {
        // Each incoming reply overwrites the one before. At most 200 characters are kept, and the
        // control characters, including the line end, are removed so it fits in a one-line
        // message.
        watch->lastReply.assign(data, std::min<size_t>(size, 200));
        std::erase_if(watch->lastReply, [](char c) { return static_cast<unsigned char>(c) < 32; });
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

struct Attempt {
    CURLcode code = CURLE_OK;
    std::string error;
    Watch watch;
};

// The failure's text, with the server's reply when the server refused.
std::string failureText(CURLcode code, const char* errorBuffer, const std::string& lastReply)
{
    // libcurl may leave the buffer empty on failure; its general text for the code is used then.
    std::string text = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
    // SMTP reply codes starting with 4 or 5 report a temporary or permanent refusal. Other replies
    // would say nothing about the failure.
    if (!lastReply.empty() && (lastReply[0] == '4' || lastReply[0] == '5'))
        text += " (server reply: " + lastReply + ")";
    return text;
}

// Rounds up to whole seconds with a minimum of one: 1500 ms gives 2499 / 1000 = 2, and 0 ms gives
// 1, since zero would not mean a short timeout to libcurl.
long replySeconds(std::chrono::milliseconds timeout)
{
    return std::max<long>(1, static_cast<long>((timeout.count() + 999) / 1000));
}

Attempt runExchange(const SmtpServer& server, const Envelope& envelope, bool withCredentials)
{
    Attempt attempt;
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) {
        attempt.code = CURLE_FAILED_INIT;
        return attempt;
    }
    std::unique_ptr<curl_slist, SlistFree> recipients;
    for (const QByteArray& address : envelope.recipients) {
        // On failure the existing list is untouched and still owned by recipients, so returning
        // frees it.
        curl_slist* next = curl_slist_append(recipients.get(), "<" + address + ">");
        if (!next) {
            attempt.code = CURLE_OUT_OF_MEMORY;
            return attempt;
        }
        // The append normally returns the same head it was given. Releasing before the reset keeps
        // the list from being freed while next still points to it.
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
    // Keeps libcurl from using signals for its timeouts, which would be trouble in a program with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer.data());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(server.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, replySeconds(server.replyTimeout));
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = server.caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    if (withCredentials) {
        curl_easy_setopt(h, CURLOPT_USERNAME, login.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, watchExchange);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &attempt.watch);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L); // feeds watchExchange only; nothing is written anywhere
    // libcurl copies string options, so this temporary may go at once. The recipient list, the
    // error buffer and the upload are used in place and must stay alive until the handle is
    // closed.
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, ("<" + envelope.from + ">").constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(envelope.message.size()));
    attempt.code = curl_easy_perform(h);
    // Done explicitly because curl is declared before errorBuffer and upload; left to the end of
    // the scope, it would be closed after they are gone.
    curl.reset(); // sends QUIT and closes the connection
    password.fill('\0');
    if (attempt.code != CURLE_OK)
        attempt.error = failureText(attempt.code, errorBuffer.data(), attempt.watch.lastReply);
    return attempt;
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
    // Everything that can raise MailRefused happens inside this block, before libcurl is touched.
    try {
        const Mailbox from = parseMailbox(mail.from);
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
    const bool withCredentials = !server.login.isEmpty();
    // A login the server rejected is not retried without one: sentAuth is then true, and the
    // failure goes back to the caller.
    Attempt attempt = runExchange(server, envelope, withCredentials);
    // Restricted to LOGIN, libcurl refuses before any mail command when the server offers AUTH without LOGIN;
    // the mail then goes without authentication.
    if (withCredentials && attempt.code == CURLE_LOGIN_DENIED && !attempt.watch.sentAuth)
        attempt = runExchange(server, envelope, false);
    if (attempt.code == CURLE_OK)
        return {true, {}};
    // The error is still empty when the exchange stopped before the transfer, for lack of a handle
    // or of memory.
    if (attempt.error.empty())
        attempt.error = curl_easy_strerror(attempt.code);
    return {false, QString::fromUtf8(attempt.error.c_str())};
}
