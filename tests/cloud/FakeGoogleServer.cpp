/*
 * Plays Google's sign-in, Drive and YouTube upload services, and Microsoft's sign-in endpoints, on
 * two loopback HTTP servers. Every request enters handle(), which logs it, applies any injected
 * fault and then picks a handler by path. Consent leads to a code, the code to an access token
 * bound to a scope, and Drive and upload calls check that scope. Files live in one map that
 * listings, edits and finished uploads share. Listing queries are compiled by QueryParser into a
 * predicate that is run over that map.
 */
#include "FakeGoogleServer.h"

#include "core/InstallSettings.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
using Predicate = std::function<bool(const FakeGoogleServer::File&)>;

// --- The Drive query language, as far as the client uses it -------------------------------------------------
struct Token {
    // The end token closes every token list that was read without an error, so the parser can look
    // ahead without checking bounds.
    enum Kind { word, literal, op, open, close, end } kind;
    QString text;
};

// Recursive descent with one method per level: orExpr() calls andExpr(), which calls factor(). So
// "a or b and c" groups as a or (b and c), and parentheses go back to orExpr(). Each level returns
// a predicate built from those below it.
class QueryParser {
public:
    // Tokenizing happens here, so a lexical error is already recorded when parse() is called. The
    // error pointer may be null and is not owned.
    QueryParser(const QString& text, QString* error)
        : m_text(text)
        , m_error(error)
    {
        tokenize();
    }

    // Returns an empty function on failure, which callers must test before calling. The look at
    // the last token catches leftovers: "trashed = false name" parses its first three words and
    // then fails on "name".
    Predicate parse()
    {
        if (m_failed)
            return {};
        Predicate p = orExpr();
        if (!m_failed && peek().kind != Token::end)
            fail(QStringLiteral("unexpected '%1'").arg(peek().text));
        return m_failed ? Predicate() : p;
    }

private:
    // Keeps the first message, since later errors are mostly consequences of it. The flag is set
    // even when nobody asked for the text.
    void fail(const QString& why)
    {
        if (!m_failed && m_error)
            *m_error = why;
        m_failed = true;
    }

    // Turns "name contains 'it\'s'" into the word name, the word contains, the literal it's and
    // the end token. Spaces only separate tokens.
    void tokenize()
    {
        int i = 0;
        while (i < m_text.size()) {
            const QChar c = m_text.at(i);
            if (c.isSpace()) {
                ++i;
            } else if (c == QLatin1Char('(')) {
                m_tokens.append({Token::open, QStringLiteral("(")});
                ++i;
            } else if (c == QLatin1Char(')')) {
                m_tokens.append({Token::close, QStringLiteral(")")});
                ++i;
            } else if (c == QLatin1Char('\'')) {
                QString value;
                ++i;
                bool closed = false;
                while (i < m_text.size()) {
                    const QChar d = m_text.at(i);
                    if (d == QLatin1Char('\\')) {
                        // A backslash may stand only before a quote or another backslash. Before
                        // anything else, or as the last character, it fails the query, which
                        // exposes a client that escapes wrongly.
                        if (i + 1 >= m_text.size()
                            || (m_text.at(i + 1) != QLatin1Char('\'') && m_text.at(i + 1) != QLatin1Char('\\'))) {
                            fail(QStringLiteral("bad escape"));
                            return;
                        }
                        value += m_text.at(i + 1);
                        i += 2;
                    } else if (d == QLatin1Char('\'')) {
                        closed = true;
                        ++i;
                        break;
                    } else {
                        value += d;
                        ++i;
                    }
                }
                // Reached with closed still false when the text ran out before the closing quote.
                // An empty literal '' is closed and therefore accepted.
                if (!closed) {
                    fail(QStringLiteral("unterminated string"));
                    return;
                }
                m_tokens.append({Token::literal, value});
            } else if (QStringLiteral("=!<>").contains(c)) {
                QString o(c);
                // Takes the longer operator when there is one, so ">=" becomes a single token and
                // the index moves by two.
                if (i + 1 < m_text.size() && m_text.at(i + 1) == QLatin1Char('='))
                    o += QLatin1Char('=');
                i += o.size();
                m_tokens.append({Token::op, o});
            } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
                QString w;
                while (i < m_text.size() && (m_text.at(i).isLetterOrNumber() || m_text.at(i) == QLatin1Char('_')))
                    w += m_text.at(i++);
                m_tokens.append({Token::word, w});
            } else {
                fail(QStringLiteral("unexpected character '%1'").arg(c));
                return;
            }
        }
        // The early returns above skip this, so after an error the list may have no end token, or
        // be empty. parse() therefore checks the failure flag before it looks at a token.
        m_tokens.append({Token::end, QString()});
    }

    // The index is clamped to the last token, so looking or taking beyond the end yields the end
    // token again.
    const Token& peek() const { return m_tokens.at(qMin(m_pos, m_tokens.size() - 1)); }
    Token take() { return m_tokens.at(qMin(m_pos++, m_tokens.size() - 1)); }
    // Moves on only when the word matches, in any case, so "AND" works like "and". A quoted 'or'
    // is a literal and cannot be mistaken for the operator.
    bool takeWord(const char* w)
    {
        if (peek().kind == Token::word && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // Each round wraps the predicate so far in a new one, grouping from the left. The captures are
    // copies, so the result does not depend on the parser staying alive. After a failure a
    // captured side may be empty, but parse() then discards the whole predicate.
    Predicate orExpr()
    {
        Predicate left = andExpr();
        while (!m_failed && takeWord("or")) {
            Predicate right = andExpr();
            left = [left, right](const FakeGoogleServer::File& f) { return left(f) || right(f); };
        }
        return left;
    }

    Predicate andExpr()
    {
        Predicate left = factor();
        while (!m_failed && takeWord("and")) {
            Predicate right = factor();
            left = [left, right](const FakeGoogleServer::File& f) { return left(f) && right(f); };
        }
        return left;
    }

    // Parses one condition, a negation or a group. The first token decides: "(" opens a group, a
    // literal must start "'id' in parents", and a word is either "not" or a field name.
    Predicate factor()
    {
        if (m_failed)
            return {};
        if (peek().kind == Token::open) {
            take();
            Predicate inner = orExpr();
            // The closing parenthesis is consumed here, so the caller continues with the "and" or
            // "or" behind the group.
            if (take().kind != Token::close)
                fail(QStringLiteral("missing ')'"));
            return inner;
        }
        // Binds to the next factor only: "not a and b" means (not a) and b.
        if (takeWord("not")) {
            Predicate inner = factor();
            return [inner](const FakeGoogleServer::File& f) { return !inner(f); };
        }
        // The one condition that begins with its value. The id must equal one of the file's
        // parents exactly, and "root" is compared as ordinary text.
        if (peek().kind == Token::literal) {
            const QString value = take().text;
            if (!takeWord("in") || !takeWord("parents")) {
                fail(QStringLiteral("expected 'in parents'"));
                return {};
            }
            return [value](const FakeGoogleServer::File& f) { return f.parents.contains(value); };
        }
        if (peek().kind != Token::word) {
            fail(QStringLiteral("expected a field"));
            return {};
        }
        const QString field = take().text;
        // Tried before the operator check because "contains" arrives as a word, not as an operator
        // token.
        if (takeWord("contains")) {
            if (peek().kind != Token::literal) {
                fail(QStringLiteral("expected a string"));
                return {};
            }
            const QString value = take().text;
            // Matches anywhere in the name and ignores case, so 'SCREEN' finds "Screen_1.png"; the
            // "=" comparison further down is exact.
            if (field == QLatin1String("name"))
                return [value](const FakeGoogleServer::File& f) { return f.name.contains(value, Qt::CaseInsensitive); };
            // Looks in the name first and then in the stored bytes, read as UTF-8.
            if (field == QLatin1String("fullText"))
                return [value](const FakeGoogleServer::File& f) {
                    return f.name.contains(value, Qt::CaseInsensitive)
                        || QString::fromUtf8(f.content).contains(value, Qt::CaseInsensitive);
                };
            fail(QStringLiteral("field cannot be searched: ") + field);
            return {};
        }
        if (peek().kind != Token::op) {
            fail(QStringLiteral("expected an operator"));
            return {};
        }
        const QString op = take().text;
        const Token value = take();
        // The flags take a bare true or false, so they are handled before the check that demands a
        // quoted value.
        if (field == QLatin1String("trashed") || field == QLatin1String("starred")) {
            if (value.kind != Token::word || (value.text != QLatin1String("true") && value.text != QLatin1String("false"))) {
                fail(QStringLiteral("expected true or false"));
                return {};
            }
            const bool wanted = value.text == QLatin1String("true");
            const bool trashed = field == QLatin1String("trashed");
            const bool equal = op == QLatin1String("=");
            // The outer comparison flips the result for "!=". With "trashed != true" and a file
            // not in the trash, false == true gives false, and false == false gives true: the file
            // matches.
            return [wanted, trashed, equal](const FakeGoogleServer::File& f) {
                return ((trashed ? f.trashed : f.starred) == wanted) == equal;
            };
        }
        // The fields from here on need a quoted value. This test also precedes the field names, so
        // "size > 5" is reported as a missing string, not as an unknown field.
        if (value.kind != Token::literal) {
            fail(QStringLiteral("expected a string"));
            return {};
        }
        if (field == QLatin1String("mimeType") || field == QLatin1String("name")) {
            const bool mime = field == QLatin1String("mimeType");
            const bool equal = op == QLatin1String("=");
            const QString text = value.text;
            return [mime, equal, text](const FakeGoogleServer::File& f) {
                return ((mime ? f.mimeType : f.name) == text) == equal;
            };
        }
        if (field == QLatin1String("modifiedTime") || field == QLatin1String("createdTime")) {
            // A zoneless time is read as UTC, as Drive does.
            QDateTime bound = QDateTime::fromString(value.text, Qt::ISODate);
            if (!bound.isValid()) {
                fail(QStringLiteral("bad date"));
                return {};
            }
            // Changes the zone and keeps the clock reading: "2026-01-01T12:00:00" becomes 12:00
            // UTC, where a conversion would shift it by the machine's offset. Times written with
            // "Z" or an offset are not touched.
            if (bound.timeSpec() == Qt::LocalTime)
                bound.setTimeSpec(Qt::UTC);
            const bool modified = field == QLatin1String("modifiedTime");
            return [bound, modified, op](const FakeGoogleServer::File& f) {
                const QDateTime t = modified ? f.modifiedTime : f.createdTime;
                if (op == QLatin1String(">"))
                    return t > bound;
                if (op == QLatin1String("<"))
                    return t < bound;
                if (op == QLatin1String(">="))
                    return t >= bound;
                if (op == QLatin1String("<="))
                    return t <= bound;
                return t == bound;
            };
        }
        fail(QStringLiteral("unknown field ") + field);
        return {};
    }

    QString m_text;
    // Belongs to the caller and must outlive the parser.
    QString* m_error;
    QList<Token> m_tokens;
    int m_pos = 0;
    bool m_failed = false;
};

// Not random: the same prefix and number give the same token, which keeps runs repeatable. Tokens
// differ because callers pass the increasing m_nextId; number 7 with "code" gives "code7-" and 24
// hex digits.
QString randomToken(const char* prefix, int n)
{
    return QStringLiteral("%1%2-%3").arg(QLatin1String(prefix)).arg(n).arg(QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::number(n) + prefix, QCryptographicHash::Sha1).toHex().left(24)));
}

// Converts to UTC first, so the text ends in "Z": noon at +02:00 becomes "10:00:00.000Z".
QString rfc3339(const QDateTime& t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}
}

// No routes are registered, so the missing handler receives every request; the last argument of
// handle() tells which server it came to. Port 0 lets the system choose a free port, so several
// servers can run side by side.
FakeGoogleServer::FakeGoogleServer()
{
    m_api.setMissingHandler([this](const QHttpServerRequest& r, QHttpServerResponder&& w) { handle(r, std::move(w), false); });
    m_content.setMissingHandler([this](const QHttpServerRequest& r, QHttpServerResponder&& w) { handle(r, std::move(w), true); });
    m_apiPort = m_api.listen(QHostAddress::LocalHost, 0);
    m_contentPort = m_content.listen(QHostAddress::LocalHost, 0);
}

FakeGoogleServer::~FakeGoogleServer() = default;

QUrl FakeGoogleServer::apiBase() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_apiPort));
}

// A second port gives thumbnails and view pages an origin of their own, which the log records for
// each request.
QUrl FakeGoogleServer::contentBase() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_contentPort));
}

// Points the Google client at this server through overrides in the shared InstallSettings. They
// outlive the server, so whoever calls this must clear them, as CloudTest does in TearDown. The
// Microsoft sign-in paths are answered by handle() but not configured here.
void FakeGoogleServer::configureClient() const
{
    InstallSettings& s = InstallSettings::shared();
    const QString api = apiBase().toString();
    s.set(QStringLiteral("google/clientId"), clientId);
    s.set(QStringLiteral("google/clientSecret"), clientSecret);
    s.set(QStringLiteral("google/authorizationEndpoint"), api + QStringLiteral("/o/oauth2/auth"));
    s.set(QStringLiteral("google/tokenEndpoint"), api + QStringLiteral("/token"));
    s.set(QStringLiteral("google/driveApi"), api + QStringLiteral("/drive/v3"));
    s.set(QStringLiteral("google/driveUpload"), api + QStringLiteral("/upload/drive/v3"));
    s.set(QStringLiteral("google/youTubeUpload"), api + QStringLiteral("/upload/youtube/v3/videos"));
    s.set(QStringLiteral("google/thumbnailHost"), contentBase().toString());
    s.set(QStringLiteral("google/successPage"), QString());
    // The reachability checks before an upload knock on this server too.
    for (const char* service : {"drive", "youTube"}) {
        s.set(QStringLiteral("reachability/%1Host").arg(QLatin1String(service)), apiBase().host());
        s.set(QStringLiteral("reachability/%1HostPort").arg(QLatin1String(service)), apiBase().port());
    }
}

// The counter also numbers codes, tokens and upload sessions, so ids are unique but may skip: f1,
// a session s2, then f3.
QString FakeGoogleServer::newId()
{
    return QStringLiteral("f%1").arg(m_nextId++);
}

// Fills in what the caller left empty and returns the id. A file given an id already in use
// replaces the stored one.
QString FakeGoogleServer::addFile(File file)
{
    if (file.id.isEmpty())
        file.id = newId();
    if (file.mimeType.isEmpty())
        file.mimeType = QStringLiteral("image/png");
    m_files.insert(file.id, file);
    return file.id;
}

QString FakeGoogleServer::addFolder(const QString& name, const QStringList& parents)
{
    File folder;
    folder.name = name;
    folder.mimeType = QStringLiteral("application/vnd.google-apps.folder");
    folder.parents = parents;
    folder.hasThumbnail = false;
    return addFile(folder);
}

// Null for an unknown id. The pointer leads into m_files, so it should not be kept across anything
// that adds or removes files.
const FakeGoogleServer::File* FakeGoogleServer::file(const QString& id) const
{
    auto it = m_files.constFind(id);
    return it == m_files.constEnd() ? nullptr : &*it;
}

// Returns copies, as a list because names need not be unique here: files are keyed by id.
QList<FakeGoogleServer::File> FakeGoogleServer::filesNamed(const QString& name) const
{
    QList<File> named;
    for (const File& f : m_files)
        if (f.name == name)
            named.append(f);
    return named;
}

// Faults are used in the order they were added. With ("GET", "/drive", 500, 2) the next two
// matching requests get a 500 and the third is served normally.
void FakeGoogleServer::failNext(const QByteArray& method, const QString& pathPrefix, int status, int times)
{
    m_faults.append({method, pathPrefix, status, times});
}

QList<FakeGoogleServer::Request> FakeGoogleServer::requestsTo(const QByteArray& method, const QString& pathPrefix) const
{
    QList<Request> matching;
    for (const Request& r : m_requests)
        if (r.method == method && r.path.startsWith(pathPrefix))
            matching.append(r);
    return matching;
}

// A blank query matches every file. A malformed one gives an empty function and puts the reason in
// error, so test the result before using it.
std::function<bool(const FakeGoogleServer::File&)> FakeGoogleServer::compileQuery(const QString& query, QString* error)
{
    if (query.trimmed().isEmpty())
        return [](const File&) { return true; };
    return QueryParser(query, error).parse();
}

// Builds the JSON that Drive sends for a file, always with the full set of fields whatever the
// request selected. Which optional fields appear depends on the type, the name and the thumbnail
// flag.
QJsonObject FakeGoogleServer::resource(const File& f, const QUrl& contentBase)
{
    QJsonObject r{{QStringLiteral("kind"), QStringLiteral("drive#file")},
                  {QStringLiteral("id"), f.id},
                  {QStringLiteral("name"), f.name},
                  {QStringLiteral("mimeType"), f.mimeType},
                  {QStringLiteral("trashed"), f.trashed},
                  {QStringLiteral("starred"), f.starred},
                  {QStringLiteral("createdTime"), rfc3339(f.createdTime)},
                  {QStringLiteral("modifiedTime"), rfc3339(f.modifiedTime)},
                  {QStringLiteral("parents"), QJsonArray::fromStringList(f.parents)}};
    // Folders stop here and carry no size, checksum or links.
    if (f.mimeType == QLatin1String("application/vnd.google-apps.folder"))
        return r;
    // Sent as text, since Drive's JSON writes 64-bit numbers as strings.
    r.insert(QStringLiteral("size"), QString::number(f.content.size()));
    if (!f.mimeType.startsWith(QLatin1String("application/vnd.google-apps")))
        r.insert(QStringLiteral("md5Checksum"),
                 QString::fromLatin1(QCryptographicHash::hash(f.content, QCryptographicHash::Md5).toHex()));
    const QString base = contentBase.toString();
    // An id may hold a character such as "/". Encoded it stays one path segment, and handle()
    // decodes it again after splitting the path.
    const QString encodedId = QString::fromLatin1(QUrl::toPercentEncoding(f.id));
    r.insert(QStringLiteral("webViewLink"), base + QStringLiteral("/file/d/") + encodedId + QStringLiteral("/view"));
    // Takes what follows the last dot: "a.tar.gz" gives "gz". A name without a dot gets neither of
    // the two fields below.
    const QString suffix = QFileInfo(f.name).suffix();
    if (!suffix.isEmpty() && !f.mimeType.startsWith(QLatin1String("application/vnd.google-apps"))) {
        r.insert(QStringLiteral("fileExtension"), suffix);
        r.insert(QStringLiteral("originalFilename"), f.name);
    }
    if (f.hasThumbnail)
        r.insert(QStringLiteral("thumbnailLink"), base + QStringLiteral("/thumb/") + encodedId);
    return r;
}

// Status line, headers and body must go out in this order, because the responder writes them
// straight to the connection. The cast lets failNext() use a plain number as status.
void FakeGoogleServer::answer(QHttpServerResponder& responder, int status, const QByteArray& body,
                              const QByteArray& contentType, const QList<QPair<QByteArray, QByteArray>>& headers)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(status));
    responder.writeHeader("Content-Type", contentType);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    for (const auto& [name, value] : headers)
        responder.writeHeader(name, value);
    responder.writeBody(body);
}

void FakeGoogleServer::answerJson(QHttpServerResponder& responder, int status, const QJsonObject& object)
{
    answer(responder, status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void FakeGoogleServer::answerError(QHttpServerResponder& responder, int status, const QString& message)
{
    answerJson(responder, status,
               {{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), status}, {QStringLiteral("message"), message}}}});
}

// Succeeds when the bearer token was issued by handleToken() and its scopes include the one asked
// for. Scopes are split at spaces and compared whole, so a token for ".../auth/drive.file" does
// not pass for ".../auth/drive". The token's age plays no part.
bool FakeGoogleServer::authorized(const QHttpServerRequest& request, const QString& scope) const
{
    const QByteArray header = request.value("Authorization");
    if (!header.startsWith("Bearer "))
        return false;
    const auto it = m_accessTokens.constFind(QString::fromLatin1(header.mid(7)));
    return it != m_accessTokens.constEnd() && it->split(QLatin1Char(' ')).contains(scope);
}

// Common entry of both servers. A request is logged first, so one answered by an injected fault
// still shows up in requestsTo().
void FakeGoogleServer::handle(const QHttpServerRequest& request, QHttpServerResponder&& responder, bool content)
{
    static const QHash<QHttpServerRequest::Method, QByteArray> names{
        {QHttpServerRequest::Method::Get, "GET"},       {QHttpServerRequest::Method::Post, "POST"},
        {QHttpServerRequest::Method::Put, "PUT"},       {QHttpServerRequest::Method::Patch, "PATCH"},
        {QHttpServerRequest::Method::Delete, "DELETE"}};
    Request logged;
    logged.method = names.value(request.method(), "OTHER");
    logged.path = request.url().path();
    logged.query = request.query();
    logged.body = request.body();
    const QByteArray authorization = request.value("Authorization");
    if (authorization.startsWith("Bearer "))
        logged.bearer = QString::fromLatin1(authorization.mid(7));
    logged.origin = content ? contentBase().toString() : apiBase().toString();
    m_requests.append(logged);
    // Emitted after the append, because listeners such as holdFirstListing() read the newest entry
    // of the log. A directly connected slot runs to its end before the answer is worked out, so it
    // can delay the answer or change the files it is built from.
    emit requestLogged(logged.method, logged.path);

    // The first entry that matches and has uses left answers the request, and no handler sees it.
    // Spent entries stay in the list with a count of 0.
    for (Fault& fault : m_faults) {
        if (fault.times > 0 && fault.method == logged.method && logged.path.startsWith(fault.prefix)) {
            --fault.times;
            answerError(responder, fault.status, QStringLiteral("Injected failure"));
            return;
        }
    }
    // The path is split while still encoded and each part is decoded afterwards:
    // "/drive/v3/files/a%2Fb" gives drive, v3, files and "a/b". Decoding first would cut that id
    // in two.
    QStringList segments;
    for (const QString& raw : request.url().path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments.append(QUrl::fromPercentEncoding(raw.toLatin1()));
    if (content) {
        handleContent(request, responder, segments);
    } else if (logged.path == QLatin1String("/o/oauth2/auth")) {
        handleAuth(request, responder, clientId);
    } else if (logged.path == QLatin1String("/token")) {
        handleToken(request, responder, false);
    } else if (segments.size() == 4 && segments.at(1) == QLatin1String("oauth2") && segments.at(2) == QLatin1String("v2.0")
               && segments.at(3) == QLatin1String("authorize")) {
        // The first segment, where Microsoft puts the tenant, may be anything.
        handleAuth(request, responder, microsoftClientId);
    } else if (segments.size() == 4 && segments.at(1) == QLatin1String("oauth2") && segments.at(2) == QLatin1String("v2.0")
               && segments.at(3) == QLatin1String("token")) {
        handleToken(request, responder, true);
    } else if (logged.path.startsWith(QLatin1String("/upload/drive/v3/files"))) {
        // Takes both the POST that opens a session and the PUTs that follow, since the session's
        // address keeps the same path.
        handleUpload(request, responder, false);
    } else if (logged.path.startsWith(QLatin1String("/upload/youtube/v3/videos"))) {
        handleUpload(request, responder, true);
    } else if (segments.size() >= 3 && segments.at(0) == QLatin1String("drive") && segments.at(2) == QLatin1String("files")) {
        // Hands over what follows "files": nothing for the collection, the id for a file, or the
        // id and an action such as "permissions".
        handleDrive(request, responder, segments.mid(3));
    } else {
        answerError(responder, 404, QStringLiteral("Not Found"));
    }
}

// Stands for the consent page. The client must ask for a code, send an S256 challenge and name a
// redirect on 127.0.0.1. An empty expected client is refused, so Microsoft sign-in works only
// after a test has set its client id.
void FakeGoogleServer::handleAuth(const QHttpServerRequest& request, QHttpServerResponder& responder,
                                  const QString& expectedClient)
{
    const QUrlQuery q = request.query();
    const QUrl redirect(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    if (expectedClient.isEmpty() || q.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded) != expectedClient
        || q.queryItemValue(QStringLiteral("response_type")) != QLatin1String("code")
        || q.queryItemValue(QStringLiteral("code_challenge_method")) != QLatin1String("S256")
        || q.queryItemValue(QStringLiteral("code_challenge")).isEmpty() || redirect.host() != QLatin1String("127.0.0.1")) {
        answer(responder, 400, "invalid_request", "text/plain");
        return;
    }
    const QString state = q.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    // Answers with a page and no redirect. FakeBrowser finds no Location header and stops, so the
    // client's listener hears nothing.
    if (consent == Consent::ignore) {
        answer(responder, 200, "<html>consent</html>", "text/html");
        return;
    }
    QUrlQuery back;
    if (consent == Consent::deny) {
        back.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
    } else {
        const QString code = randomToken("code", m_nextId++);
        m_secrets.append(code);
        // Remembers what handleToken() will compare: the challenge and the redirect address. The
        // scope is fixed here as well, at consent, and later tokens inherit it.
        m_codes.insert(code, {q.queryItemValue(QStringLiteral("code_challenge")), redirect.toString(),
                              q.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded)});
        back.addQueryItem(QStringLiteral("code"), code);
    }
    // QUrlQuery takes "%" sequences as already encoded, so the state is encoded once more: "a%2Fb"
    // travels as "a%252Fb" and the client gets back exactly what it sent.
    back.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(state)));
    QUrl location = redirect;
    location.setQuery(back);
    answer(responder, 302, {}, "text/plain", {{"Location", location.toEncoded()}});
}

// Trades a code or a refresh token for an access token. The client is checked before the grant,
// and both grant types end in the same response, differing in whether a refresh token is included.
void FakeGoogleServer::handleToken(const QHttpServerRequest& request, QHttpServerResponder& responder, bool microsoft)
{
    const QUrlQuery form(QString::fromLatin1(request.body()));
    auto value = [&form](const char* key) { return form.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
    // A public client of the Microsoft platform has no secret and must send none.
    const bool clientKnown = microsoft ? !microsoftClientId.isEmpty() && value("client_id") == microsoftClientId
                                             && !form.hasQueryItem(QStringLiteral("client_secret"))
                                       : value("client_id") == clientId && value("client_secret") == clientSecret;
    if (!clientKnown) {
        answerJson(responder, 401, {{QStringLiteral("error"), QStringLiteral("invalid_client")}});
        return;
    }
    QString scope;
    QString refresh;
    if (value("grant_type") == QLatin1String("authorization_code")) {
        const QString code = value("code");
        const QString verifier = value("code_verifier");
        m_secrets.append(verifier);
        const auto it = m_codes.constFind(code);
        // The S256 rule: the SHA-256 of the verifier, in URL-safe base64 without padding, must
        // equal the challenge sent with the consent request. The padding has to go, or the two
        // texts would differ by a trailing "=".
        const QString challenge = QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                                          .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        // An unknown code, a wrong verifier and a changed redirect address all give the same
        // error. The code is not used up by a failed attempt.
        if (it == m_codes.constEnd() || it->challenge != challenge || it->redirect != value("redirect_uri")) {
            answerJson(responder, 400, {{QStringLiteral("error"), QStringLiteral("invalid_grant")}});
            return;
        }
        // Copied before the code is removed, because the removal invalidates the iterator. A
        // second exchange of the same code then fails with invalid_grant.
        scope = it->scope;
        m_codes.remove(code);
        if (!microsoft || scope.split(QLatin1Char(' ')).contains(QStringLiteral("offline_access"))) {
            refresh = randomToken("refresh", m_nextId++);
            m_refreshTokens.insert(refresh, scope);
            m_secrets.append(refresh);
        }
    } else if (value("grant_type") == QLatin1String("refresh_token")) {
        // A refresh token is not used up and no new one is issued: refresh stays empty, so the
        // response leaves that field out and the client must keep the token it has.
        const auto it = m_refreshTokens.constFind(value("refresh_token"));
        if (it == m_refreshTokens.constEnd()) {
            answerJson(responder, 400, {{QStringLiteral("error"), QStringLiteral("invalid_grant")}});
            return;
        }
        scope = *it;
    } else {
        answerJson(responder, 400, {{QStringLiteral("error"), QStringLiteral("unsupported_grant_type")}});
        return;
    }
    const QString access = randomToken("access", m_nextId++);
    // This entry is what authorized() looks up, so the token is good for the scopes granted at
    // consent.
    m_accessTokens.insert(access, scope);
    m_secrets.append(access);
    const auto base64Url = [](const QJsonObject& object) {
        return QString::fromLatin1(QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64(
            QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    const QJsonObject claims = microsoft ? QJsonObject{{QStringLiteral("preferred_username"), microsoftUsername},
                                                       {QStringLiteral("oid"), microsoftUid},
                                                       {QStringLiteral("tid"), microsoftTenant}}
                                         : QJsonObject{{QStringLiteral("email"), email}};
    // Three parts joined by dots, as in a JWT. Only the middle one, the claims, is built here; the
    // other two are constants.
    const QString idToken = QStringLiteral("e30.%1.c2ln").arg(base64Url(claims));
    QJsonObject tokens{{QStringLiteral("access_token"), access},
                       {QStringLiteral("expires_in"), accessTokenSeconds},
                       {QStringLiteral("scope"), scope},
                       {QStringLiteral("token_type"), QStringLiteral("Bearer")}};
    // As at the Microsoft platform: an identity token only for the "openid" scope, the account's client_info only
    // when the request asks for it.
    if (!microsoft || scope.split(QLatin1Char(' ')).contains(QStringLiteral("openid")))
        tokens.insert(QStringLiteral("id_token"), idToken);
    if (!refresh.isEmpty())
        tokens.insert(QStringLiteral("refresh_token"), refresh);
    if (microsoft && value("client_info") == QLatin1String("1"))
        tokens.insert(QStringLiteral("client_info"),
                      base64Url({{QStringLiteral("uid"), microsoftUid}, {QStringLiteral("utid"), microsoftTenant}}));
    answerJson(responder, 200, tokens);
}

// Serves the Drive files collection. The two collection calls come first because they have no id.
// Everything after the lookup works on an existing file through a mutable iterator, so edits land
// directly in the map.
void FakeGoogleServer::handleDrive(const QHttpServerRequest& request, QHttpServerResponder& responder,
                                   const QStringList& segments)
{
    if (!authorized(request, QStringLiteral("https://www.googleapis.com/auth/drive"))) {
        answerError(responder, 401, QStringLiteral("Request had invalid authentication credentials."));
        return;
    }
    const QUrlQuery q = request.query();
    const auto method = request.method();
    if (segments.isEmpty() && method == QHttpServerRequest::Method::Get) {
        QString error;
        const auto matches = compileQuery(q.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), &error);
        // An empty predicate means the query did not parse. The parser's message goes into the
        // answer, so a failing test shows what was wrong.
        if (!matches) {
            answerError(responder, 400, QStringLiteral("Invalid Value: ") + error);
            return;
        }
        QList<File> hits;
        for (const File& f : std::as_const(m_files))
            if (matches(f))
                hits.append(f);
        // The page token is simply the offset of the next hit, and a missing one reads as 0. With
        // a page size of 2 and 5 hits the tokens are "2" and "4"; the third page holds one file
        // and has no token.
        const int start = q.queryItemValue(QStringLiteral("pageToken")).toInt();
        QJsonArray page;
        for (int i = start; i < hits.size() && i < start + pageSize; ++i)
            page.append(resource(hits.at(i), contentBase()));
        QJsonObject list{{QStringLiteral("kind"), QStringLiteral("drive#fileList")}, {QStringLiteral("files"), page}};
        // Follows Drive's partial responses: a client that does not list nextPageToken among its
        // fields is not told that there are more pages.
        const bool paged = q.queryItemValue(QStringLiteral("fields"), QUrl::FullyDecoded).contains(QLatin1String("nextPageToken"));
        // Sends the same token with every page, however few hits there are, so a client that just
        // follows tokens would go round without end.
        if (paged && repeatPageToken)
            list.insert(QStringLiteral("nextPageToken"), QString::number(pageSize));
        else if (paged && start + pageSize < hits.size())
            list.insert(QStringLiteral("nextPageToken"), QString::number(start + pageSize));
        answerJson(responder, 200, list);
        return;
    }
    if (segments.isEmpty() && method == QHttpServerRequest::Method::Post) {
        // A body that is not a JSON object reads as an empty one, which leaves the name empty and
        // lets addFile() choose the type.
        const QJsonObject metadata = QJsonDocument::fromJson(request.body()).object();
        File f;
        f.name = metadata.value(QStringLiteral("name")).toString();
        f.mimeType = metadata.value(QStringLiteral("mimeType")).toString();
        f.hasThumbnail = false;
        // Read back from the map because addFile() puts the new id in its own copy, not in f.
        answerJson(responder, 200, resource(m_files.value(addFile(f)), contentBase()));
        return;
    }
    const QString id = segments.value(0);
    auto it = m_files.find(id);
    if (it == m_files.end()) {
        answerError(responder, 404, QStringLiteral("File not found: ") + id);
        return;
    }
    // Sharing is only counted. The file itself does not change, and the method and body of the
    // request are ignored.
    if (segments.value(1) == QLatin1String("permissions")) {
        ++m_permissionCalls;
        answerJson(responder, 200, {{QStringLiteral("id"), QStringLiteral("anyoneWithLink")}});
        return;
    }
    if (segments.value(1) == QLatin1String("export")) {
        answer(responder, 200, "%PDF-1.4 export of " + it->name.toUtf8(), "application/pdf");
        return;
    }
    if (method == QHttpServerRequest::Method::Get) {
        // One address serves two things: the stored bytes with alt=media, the description as JSON
        // without it.
        if (q.queryItemValue(QStringLiteral("alt")) == QLatin1String("media"))
            answer(responder, 200, it->content, it->mimeType.toLatin1());
        else
            answerJson(responder, 200, resource(*it, contentBase()));
        return;
    }
    if (method == QHttpServerRequest::Method::Delete) {
        // Removes the entry at once and does not go through the trashed flag. Files that name a
        // deleted folder as parent stay in the map.
        m_files.erase(it);
        answer(responder, 204, {});
        return;
    }
    // A rename and a move may come in one request: the name is in the body, the parents are in the
    // query.
    if (method == QHttpServerRequest::Method::Patch) {
        const QJsonObject change = QJsonDocument::fromJson(request.body()).object();
        if (change.contains(QStringLiteral("name")))
            it->name = change.value(QStringLiteral("name")).toString();
        // Set on a move as well as on a rename, so queries on modifiedTime see both.
        it->modifiedTime = QDateTime::currentDateTimeUtc();
        // Removal comes before adding, so a parent named in both lists is still there afterwards.
        for (const QString& parent : q.queryItemValue(QStringLiteral("removeParents"), QUrl::FullyDecoded).split(QLatin1Char(',')))
            it->parents.removeAll(parent.trimmed());
        const QString added = q.queryItemValue(QStringLiteral("addParents"), QUrl::FullyDecoded);
        if (!added.isEmpty())
            it->parents.append(added);
        answerJson(responder, 200, resource(*it, contentBase()));
        return;
    }
    answerError(responder, 405, QStringLiteral("Method not allowed"));
}

// The resumable protocol: a POST opens a session, PUTs bring the bytes in order, and the PUT that
// completes them gets the finished resource. Until then 308 means that more is expected. Drive and
// YouTube differ in the scope they need and in what is stored at the end.
void FakeGoogleServer::handleUpload(const QHttpServerRequest& request, QHttpServerResponder& responder, bool youtube)
{
    const QString scope = youtube ? QStringLiteral("https://www.googleapis.com/auth/youtube")
                                  : QStringLiteral("https://www.googleapis.com/auth/drive");
    if (!authorized(request, scope)) {
        answerError(responder, 401, QStringLiteral("Request had invalid authentication credentials."));
        return;
    }
    const QUrlQuery q = request.query();
    if (request.method() == QHttpServerRequest::Method::Post) {
        if (q.queryItemValue(QStringLiteral("uploadType")) != QLatin1String("resumable")) {
            answerError(responder, 400, QStringLiteral("Only resumable uploads here"));
            return;
        }
        Session session;
        session.youtube = youtube;
        session.metadata = QJsonDocument::fromJson(request.body()).object();
        session.contentType = request.value("X-Upload-Content-Type");
        // A missing length header reads as 0, and the session then counts as complete at its first
        // PUT.
        session.total = request.value("X-Upload-Content-Length").toLongLong();
        const QString sessionId = QStringLiteral("s%1").arg(m_nextId++);
        m_sessions.insert(sessionId, session);
        QUrl location = apiBase();
        // Keeping the request's path brings the following PUTs back to the same branch of
        // handle(), and so to the same service.
        location.setPath(request.url().path());
        location.setQuery(QStringLiteral("uploadType=resumable&upload_id=") + sessionId);
        answer(responder, 200, {}, "text/plain", {{"Location", location.toEncoded()}});
        return;
    }
    auto it = m_sessions.find(q.queryItemValue(QStringLiteral("upload_id")));
    if (request.method() != QHttpServerRequest::Method::Put || it == m_sessions.end()) {
        answerError(responder, 404, QStringLiteral("No such upload session"));
        return;
    }
    const QByteArray range = request.value("Content-Range");
    // "bytes */N" asks where the upload stands (N = 0: an empty file, complete at once).
    if (range.startsWith("bytes */")) {
        // The Range header names the last byte held, so 10 bytes give "bytes=0-9"; with none held
        // it is left out, since no range can express that. If everything has arrived, control
        // falls through to the completion below.
        if (it->received.size() < it->total) {
            QList<QPair<QByteArray, QByteArray>> held;
            if (!it->received.isEmpty())
                held.append({"Range", "bytes=0-" + QByteArray::number(it->received.size() - 1)});
            answer(responder, 308, {}, "text/plain", held);
            return;
        }
    } else {
        // Reads the number between "bytes " and the dash: in "bytes 100-199/200" the dash is at 9,
        // so 3 characters from position 6 give 100. A PUT without the header reads as 0 and passes
        // as a first chunk.
        const qint64 first = range.mid(6, range.indexOf('-') - 6).toLongLong();
        // A chunk must begin exactly where the held bytes end; an overlap is refused just like a
        // gap.
        if (first != it->received.size()) {
            answerError(responder, 400, QStringLiteral("Chunk out of order"));
            return;
        }
        const QByteArray body = request.body();
        // With the limit at 150, 100 bytes held and a chunk of 100, 50 bytes are kept and a later
        // status request answers "bytes=0-149". A chunk that ends exactly on the limit goes
        // through.
        if (m_dropUploadAt >= 0 && it->received.size() + body.size() > m_dropUploadAt) {
            // The connection breaks partway through the chunk: what came before the break is kept.
            it->received += body.left(std::max<qint64>(0, m_dropUploadAt - it->received.size()));
            // Back to -1, so the break happens once and the resumed upload can finish.
            m_dropUploadAt = -1;
            responder.socket()->abort();
            return;
        }
        it->received += body;
    }
    if (it->received.size() < it->total) {
        answer(responder, 308, {}, "text/plain", {{"Range", "bytes=0-" + QByteArray::number(it->received.size() - 1)}});
        return;
    }
    // Copied before the erase, which invalidates the iterator. From here on the session's address
    // answers 404.
    const Session done = *it;
    m_sessions.erase(it);
    if (done.youtube) {
        const QJsonObject snippet = done.metadata.value(QStringLiteral("snippet")).toObject();
        Video video;
        video.title = snippet.value(QStringLiteral("title")).toString();
        video.description = snippet.value(QStringLiteral("description")).toString();
        video.privacyStatus = done.metadata.value(QStringLiteral("status")).toObject().value(QStringLiteral("privacyStatus")).toString();
        video.contentType = done.contentType;
        video.content = done.received;
        m_videos.append(video);
        // The video was appended just above, so the first one gets the id "v1".
        answerJson(responder, 200, {{QStringLiteral("kind"), QStringLiteral("youtube#video")},
                                    {QStringLiteral("id"), QStringLiteral("v%1").arg(m_videos.size())}});
        return;
    }
    File f;
    f.name = done.metadata.value(QStringLiteral("name")).toString();
    // Drops whatever parents a new File starts with, so those in the metadata count alone and
    // "root" is used when it names none.
    f.parents.clear();
    for (const QJsonValue& parent : done.metadata.value(QStringLiteral("parents")).toArray())
        f.parents.append(parent.toString());
    if (f.parents.isEmpty())
        f.parents.append(QStringLiteral("root"));
    // The type comes from the X-Upload-Content-Type header of the opening request, not from the
    // metadata. If it was empty, addFile() fills in its default.
    f.mimeType = QString::fromLatin1(done.contentType);
    f.content = done.received;
    answerJson(responder, 200, resource(m_files.value(addFile(f)), contentBase()));
}

// Serves the links that resource() builds. Reading segments with value() gives an empty string for
// a missing one, so short paths end in the 404.
void FakeGoogleServer::handleContent(const QHttpServerRequest& request, QHttpServerResponder& responder,
                                     const QStringList& segments)
{
    if (segments.value(0) == QLatin1String("thumb") && m_files.contains(segments.value(1))) {
        // With thumbnailsNeedToken set, a thumbnail request must carry a Drive token like an API
        // call, and gets 403 without one.
        if (thumbnailsNeedToken && !authorized(request, QStringLiteral("https://www.googleapis.com/auth/drive"))) {
            answerError(responder, 403, QStringLiteral("The thumbnail of a private file needs the owner's token"));
            return;
        }
        // Each file has the same 8 by 6 picture, drawn on request, so a thumbnail does not show
        // which file it belongs to.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        answer(responder, 200, png, "image/png");
        return;
    }
    // The address is "/file/d/<id>/view", which puts the id in the third segment. The page
    // contains the file's name and needs no token.
    if (segments.value(0) == QLatin1String("file") && m_files.contains(segments.value(2))) {
        answer(responder, 200, "<html><body>" + m_files.value(segments.value(2)).name.toUtf8() + "</body></html>", "text/html");
        return;
    }
    answer(responder, 404, "not found", "text/plain");
}
