// What a request may cost the demonstration storefront before it is let in,
// and what its archive costs once it is: nothing of a request with a wrong
// password is unpacked, an archive's entry takes the memory of what it really
// holds whatever size it states, and a body larger than any the programs send
// is refused with an answer saying so, the next request answered as ever. The
// bodies of requests sent at once hold no more together than one may, and a
// request refused by its head (the site's login, a body that does not fit
// beside the others) is answered before its body is read.
#include "core/channel/MultipartBody.h"
#include "core/channel/RequestChannel.h"
#include "platform/Zip.h"
#include "tests/storefront/demo/DemoFixture.h"
#include "tests/storefront/demo/PeakMemory.h"
#include "tests/support/Sanitizers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryFile>
#include <QtEndian>

#include <httplib.h>
#include <zlib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace requestbounds {

using demotest::DemoStorefront;

// Each entry of an archive in a request may unpack to 128 MB at most; these
// state (or unpack to) a little less, so only what they cost is refused.
constexpr quint32 kStatedBytes = 127 * 1024 * 1024;
// The most a request's body may carry is 256 MB; these bodies pass it.
constexpr qint64 kOversizedBytes = 288 * 1024 * 1024;

const QByteArray kWrongPassword = "not the password";
const QByteArray kPassword = "secret";

// "SomeData.xml" zipped as the programs zip it.
QByteArray someDataArchive(const QByteArray &content)
{
    platform::Zip::Writer writer;
    writer.addData(u"SomeData.xml"_s, content);
    return writer.finish();
}

// An archive of a hundred-odd bytes whose entry holds `content` and states
// `stated` bytes, in its local header and in the central directory alike, so
// that the two agree as a reader checks.
QByteArray archiveStating(const QByteArray &content, quint32 stated)
{
    QByteArray zip = someDataArchive(content);
    const qsizetype local = zip.indexOf(QByteArray("PK\x03\x04", 4));
    const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
    if (local < 0 || central < 0)
        return {};
    qToLittleEndian(stated, zip.data() + local + 22);
    qToLittleEndian(stated, zip.data() + central + 24);
    return zip;
}

// `size` zero bytes as a gzip stream, made piece by piece.
QByteArray gzippedZeros(qint64 size)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    static const QByteArray zeros(1024 * 1024, '\0');
    QByteArray out;
    char buffer[64 * 1024];
    for (qint64 left = size;;) {
        const qint64 piece = std::min<qint64>(left, zeros.size());
        left -= piece;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        stream.avail_in = uInt(piece);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            rc = deflate(&stream, flush);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
        if (rc == Z_STREAM_END || left == 0)
            break;
    }
    deflateEnd(&stream);
    return out;
}

// A template editor's request, its body as the programs build it.
struct Form
{
    QByteArray type;
    QByteArray body;
};
Form templateForm(const QByteArray &code, const QByteArray &command, const QByteArray &values,
                  const QByteArray &archive = {})
{
    core::channel::MultipartBody body;
    body.addField("code", code);
    body.addField("command", command);
    body.addField("values", values);
    if (!archive.isEmpty())
        body.addFile("string_file", "SomeData.zip", "application/msword", archive);
    return {body.contentType(), body.toBytes()};
}

const std::string kTemplates = "/admin/templ.php";

// What came back to a client of its own: the reply's body, or why none came.
QByteArray answerOf(const httplib::Result &result)
{
    if (!result)
        return "no answer: " + QByteArray::fromStdString(httplib::to_string(result.error()));
    return QByteArray::fromStdString(result->body);
}

class RequestBounds : public DemoStorefront
{
protected:
    void SetUp() override
    {
        DemoStorefront::SetUp();
        if (testsupport::kAddressSanitized)
            GTEST_SKIP() << testsupport::kInflatedMemory;
        memory = std::make_unique<demotest::PeakMemory>(standIn->processId());
        if (!memory->available())
            GTEST_SKIP() << "no peak memory count in /proc";
    }

    std::unique_ptr<httplib::Client> client() const
    {
        auto made = std::make_unique<httplib::Client>("127.0.0.1", standIn->port());
        made->set_read_timeout(120); // a hang guard only
        made->set_write_timeout(120);
        return made;
    }

    // A connection the stand-in dropped before it answered is tried again, as
    // a browser does: sixteen connections at once may pass its listening
    // queue of five while a busy machine keeps it from accepting them.
    QByteArray post(const Form &form) const
    {
        for (int attempt = 1;; ++attempt) {
            const httplib::Result result = client()->Post(kTemplates, form.body.constData(),
                                                          std::size_t(form.body.size()), form.type.toStdString());
            if (result || attempt == 3)
                return answerOf(result);
        }
    }

    // The same request from `senders` clients at once; their answers in order.
    QList<QByteArray> postAtOnce(int senders, const Form &form) const
    {
        std::vector<QByteArray> answers(static_cast<std::size_t>(senders));
        std::vector<std::thread> clients;
        for (std::size_t i = 0; i < answers.size(); ++i)
            clients.emplace_back([&, i] { answers[i] = post(form); });
        for (std::thread &sender : clients)
            sender.join();
        return QList<QByteArray>(answers.begin(), answers.end());
    }

    // The saved template the requests below aim at, as the storefront gives it.
    QByteArray savedTemplate() const { return post(templateForm(kPassword, "GET_TEMPL_FILE", "bounds.htm")); }

    std::unique_ptr<demotest::PeakMemory> memory;
};

TEST_F(RequestBounds, NothingOfARequestWithAWrongPasswordIsUnpacked)
{
    const QByteArray unpacking = someDataArchive(QByteArray(kStatedBytes, ' '));
    const QByteArray stating = archiveStating("<p>a few bytes</p>", kStatedBytes);
    ASSERT_LT(unpacking.size(), 1024 * 1024);
    ASSERT_LT(stating.size(), 200);
    struct Case
    {
        const QByteArray &archive;
        int senders;
        const char *what;
    };
    const Case cases[] = {
        {unpacking, 1, "an archive that unpacks to 127 MB"},
        {stating, 1, "an archive of a hundred bytes that states 127 MB"},
        {unpacking, 16, "sixteen at once, each unpacking to 127 MB"},
        {stating, 16, "sixteen at once, each stating 127 MB"},
    };
    for (const Case &c : cases) {
        memory->start();
        const QList<QByteArray> answers =
            postAtOnce(c.senders, templateForm(kWrongPassword, "SAVE_TEMPL_FILE", "bounds.htm", c.archive));
        EXPECT_EQ(answers, QList<QByteArray>(c.senders, "WRONG_PASSWORD")) << c.what;
        // One archive unpacked would take 127 MB.
        EXPECT_LT(memory->riseMb(), 64) << c.what;
        EXPECT_EQ(savedTemplate(), "PHP_ERROR File not found: bounds.htm") << c.what;
    }
}

TEST_F(RequestBounds, AnArchiveEntryTakesTheMemoryOfWhatItHoldsWhateverSizeItStates)
{
    const QByteArray stating = archiveStating("<p>a few bytes</p>", kStatedBytes);
    ASSERT_LT(stating.size(), 200);
    struct Case
    {
        QByteArray archive;
        int senders;
        QByteArray answer;
        QByteArray saved;
        const char *what;
    };
    const Case cases[] = {
        {stating, 1, "PHP_ERROR No file content", "PHP_ERROR File not found: bounds.htm",
         "an entry stating 127 MB and ending after a few bytes"},
        {stating, 16, "PHP_ERROR No file content", "PHP_ERROR File not found: bounds.htm",
         "sixteen such at once"},
        {someDataArchive("<p>kept</p>"), 1, "QUERY_EXECUTE", "RETURN_VALUE\n<p>kept</p>",
         "an entry that holds what it states"},
    };
    for (const Case &c : cases) {
        memory->start();
        const QList<QByteArray> answers =
            postAtOnce(c.senders, templateForm(kPassword, "SAVE_TEMPL_FILE", "bounds.htm", c.archive));
        EXPECT_EQ(answers, QList<QByteArray>(c.senders, c.answer)) << c.what;
        EXPECT_LT(memory->riseMb(), 64) << c.what;
        EXPECT_EQ(savedTemplate(), c.saved) << c.what;
    }
}

TEST_F(RequestBounds, ABodyLargerThanAnyTheProgramsSendIsRefusedWithAnAnswerSayingSo)
{
    const QString tooLarge = u"Request too large: its body comes to more than 256 MB, the most one request "
                             "carries; nothing of it was kept"_s;
    // A data file of the programs' own upload, its bytes on disk only where
    // written: the channel reads it as it sends.
    QTemporaryFile dataFile(folder.filePath(u"Files1XXXXXX.zip"_s));
    ASSERT_TRUE(dataFile.open());
    ASSERT_TRUE(dataFile.resize(kOversizedBytes));
    dataFile.close();
    const QByteArray gzipped = gzippedZeros(kOversizedBytes);
    ASSERT_GT(gzipped.size(), 0);
    ASSERT_LT(gzipped.size(), 1024 * 1024);

    struct Case
    {
        std::function<QString()> send; // what the sender was told
        QString answer;
        qint64 maxRiseMb;
        const char *what;
    };
    const Case cases[] = {
        {[&] {
             auto &via = channel(core::channel::ChannelPolicy::vendbase());
             via.setReadTimeout(std::chrono::seconds(120)); // a hang guard only
             core::channel::Request upload = demotest::request(u"/admin/update.php"_s, u"UNPACK_FILES"_s);
             upload.fields.dataFile = dataFile.fileName();
             upload.fields.dataFileType = u"application/msword"_s;
             errors.clear();
             via.send(upload);
             return errors.join(u'\n');
         },
         u"Ошибка при выполнении скрипта: "_s + tooLarge, 64,
         "a program's upload, its length stated: nothing of it is held"},
        {[&] {
             const auto piece = std::make_shared<std::string>(64 * 1024, '\0');
             return QString::fromLatin1(answerOf(client()->Post(
                 "/admin/update.php",
                 [piece, sent = qint64(0)](std::size_t, httplib::DataSink &sink) mutable {
                     if (sent >= kOversizedBytes) {
                         sink.done();
                         return true;
                     }
                     sent += qint64(piece->size());
                     return sink.write(piece->data(), piece->size());
                 },
                 "multipart/form-data; boundary=x")));
         },
         u"PHP_ERROR "_s + tooLarge, 256 + 64,
         "sent in chunks without a stated length: held up to the bound"},
        {[&] {
             const httplib::Headers encoded{{"Content-Encoding", "gzip"}};
             return QString::fromLatin1(
                 answerOf(client()->Post("/admin/update.php", encoded, gzipped.constData(),
                                         std::size_t(gzipped.size()), "multipart/form-data; boundary=x")));
         },
         u"PHP_ERROR Request not taken: its body is encoded, and the storefront takes a body only as the "
         "programs send it, plain; nothing of it was unpacked"_s,
         64, "a few hundred kilobytes of gzip that inflate past the bound: never inflated"},
    };
    for (const Case &c : cases) {
        memory->start();
        EXPECT_EQ(c.send().toStdString(), c.answer.toStdString()) << c.what;
        EXPECT_LT(memory->riseMb(), c.maxRiseMb) << c.what;
        EXPECT_TRUE(post(templateForm(kPassword, "GET_TEMPL_FILE", "index.htm")).startsWith("RETURN_VALUE\n"))
            << c.what;
    }
}

// Several bodies at once hold no more than one request may: the ones past
// what the others leave are refused, a stated length before any of it is read.
TEST_F(RequestBounds, TheBodiesOfRequestsSentAtOnceHoldNoMoreThanOneRequestMay)
{
    constexpr int kSenders = 4;
    constexpr std::size_t kBodyBytes = 192 * 1024 * 1024; // each within one request's bound, all past it
    const QByteArray busy = "PHP_ERROR Request not taken: beside the bodies of the requests being served its body "
                            "would bring what the storefront holds past 256 MB, the most it holds at once; nothing "
                            "of it was kept, send it again once they are answered";
    // Taken whole, a body of zeros is not a form.
    const QByteArray taken = "body does not open with the boundary line";
    const auto piece = std::make_shared<std::string>(64 * 1024, '\0');
    struct Case
    {
        std::function<httplib::Result(httplib::Client &)> send;
        const char *what;
    };
    const Case cases[] = {
        {[&](httplib::Client &via) {
             return via.Post(
                 "/admin/update.php",
                 [piece, sent = std::size_t(0)](std::size_t, httplib::DataSink &sink) mutable {
                     if (sent >= kBodyBytes) {
                         sink.done();
                         return true;
                     }
                     sent += piece->size();
                     return sink.write(piece->data(), piece->size());
                 },
                 "multipart/form-data; boundary=x");
         },
         "in chunks"},
        {[&](httplib::Client &via) {
             return via.Post(
                 "/admin/update.php", kBodyBytes,
                 [piece](std::size_t, std::size_t length, httplib::DataSink &sink) {
                     return sink.write(piece->data(), std::min(length, piece->size()));
                 },
                 "multipart/form-data; boundary=x");
         },
         "their lengths stated"},
    };
    for (const Case &c : cases) {
        memory->start();
        std::vector<QByteArray> answers(kSenders);
        std::vector<std::thread> senders;
        for (std::size_t i = 0; i < answers.size(); ++i)
            senders.emplace_back([&, i] { answers[i] = answerOf(c.send(*client())); });
        for (std::thread &sender : senders)
            sender.join();
        for (const QByteArray &answer : answers)
            EXPECT_TRUE(answer == busy || answer == taken) << c.what << ": " << answer.left(200).toStdString();
        // Each alone held 192 MB.
        EXPECT_LT(memory->riseMb(), 256 + 64) << c.what;
        EXPECT_TRUE(post(templateForm(kPassword, "GET_TEMPL_FILE", "index.htm")).startsWith("RETURN_VALUE\n"))
            << c.what;
    }
}

// A connection of its own to the stand-in, which sends what the test gives it
// when the test gives it: the head of a request without its body, for one.
class Connection
{
public:
    explicit Connection(int port) : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        // A hang guard only, and shorter than the stand-in's own wait for a
        // body (60 s), after which it answers whatever it had read.
        const timeval guard{30, 0};
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    ~Connection() { ::close(m_socket); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool connected() const { return m_connected; }
    bool send(const QByteArray &bytes)
    {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(m_socket, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }
    // `size` zero bytes, a piece at a time.
    bool sendZeros(qint64 size)
    {
        static const QByteArray zeros(1024 * 1024, '\0');
        for (qint64 left = size; left > 0; left -= zeros.size()) {
            if (!send(left < zeros.size() ? zeros.left(left) : zeros))
                return false;
        }
        return true;
    }

    struct Answer
    {
        int status = 0; // 0: none came
        QByteArray body;
    };
    Answer answer()
    {
        qsizetype headEnd = -1;
        while ((headEnd = m_read.indexOf("\r\n\r\n")) < 0) {
            if (!receive())
                return {};
        }
        const QByteArray head = m_read.left(headEnd);
        qsizetype length = 0;
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        while (m_read.size() < headEnd + 4 + length) {
            if (!receive())
                return {};
        }
        Answer answer{head.mid(9, 3).toInt(), m_read.mid(headEnd + 4, length)};
        m_read.remove(0, headEnd + 4 + length);
        return answer;
    }
    // Whether the stand-in closed the connection in order, with nothing more:
    // not reset under the client, nor left open.
    bool endedInOrder()
    {
        char byte = 0;
        return m_read.isEmpty() && ::recv(m_socket, &byte, 1, 0) == 0;
    }

private:
    bool receive()
    {
        char buffer[64 * 1024];
        const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        m_read.append(buffer, n);
        return true;
    }

    int m_socket;
    bool m_connected = false;
    QByteArray m_read;
};

// The storefront behind a site login, as a site its web server closes with a
// login of its own. It is the tests' stand-in, whose control interface tells
// what the bodies being served hold, so that a test sends a request once an
// earlier one has taken its part, whichever the server's threads get to
// first. Nothing here bounds a peak of memory.
class BodiesUnread : public DemoStorefront
{
protected:
    BodiesUnread()
    {
        siteUser = u"admin"_s;
        sitePassword = u"site-password"_s;
        keptStore = false;
    }

    qint64 heldBytes() const { return standIn->control("GET", "held_bytes").toLongLong(); }
    // Whether the bodies being served come to `bytes`; the deadline is a hang
    // guard only, what is held decides.
    bool heldComesTo(qint64 bytes) const
    {
        for (const QDeadlineTimer guard(std::chrono::seconds(30)); !guard.hasExpired();) {
            if (heldBytes() == bytes)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return heldBytes() == bytes;
    }

    static QByteArray basic(const QByteArray &pair) { return "Authorization: Basic " + pair.toBase64() + "\r\n"; }
    QByteArray login() const { return basic((siteUser + u':' + sitePassword).toUtf8()); }

    // The head of a request to the templates' script whose body comes to `length`.
    static QByteArray head(const QByteArray &type, qint64 length, const QByteArray &headers)
    {
        return "POST " + QByteArray::fromStdString(kTemplates) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
               "Content-Type: " + type + "\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
    }
    // A whole request, as the programs send it.
    QByteArray whole(const Form &form) const { return head(form.type, form.body.size(), login()) + form.body; }
};

// Before the script gets a byte of the body, the site's login is asked for,
// as a web server asks: the answer comes while the body is still unsent, and
// a body sent anyway is read to its end and dropped before the connection is
// closed, so that the client sending it reads the answer.
TEST_F(BodiesUnread, TheSitesLoginIsAskedBeforeABodyIsReadAndABodySentAnywayIsDropped)
{
    constexpr qint64 kUnsentBytes = 200 * 1024 * 1024;
    constexpr qint64 kSentBytes = 1024 * 1024;
    struct Case
    {
        QByteArray headers;
        int status;
        const char *what;
    };
    const Case cases[] = {
        {{}, 401, "without the site's login"},
        {basic("admin:another"), 401, "with another password"},
        {login() + "Origin: http://page.example\r\n", 403, "from a web page, with the login"},
    };
    const QByteArray type = "multipart/form-data; boundary=x";
    for (const Case &c : cases) {
        Connection unsent(standIn->port());
        ASSERT_TRUE(unsent.connected());
        ASSERT_TRUE(unsent.send(head(type, kUnsentBytes, c.headers)));
        EXPECT_EQ(unsent.answer().status, c.status) << c.what;

        Connection sent(standIn->port());
        ASSERT_TRUE(sent.connected());
        ASSERT_TRUE(sent.send(head(type, kSentBytes, c.headers)));
        ASSERT_TRUE(sent.sendZeros(kSentBytes));
        EXPECT_EQ(sent.answer().status, c.status) << c.what;
        EXPECT_TRUE(sent.endedInOrder()) << c.what;

        Connection next(standIn->port());
        ASSERT_TRUE(next.connected());
        ASSERT_TRUE(next.send(whole(templateForm(kPassword, "GET_TEMPL_FILE", "index.htm"))));
        const Connection::Answer answered = next.answer();
        EXPECT_TRUE(answered.body.startsWith("RETURN_VALUE\n")) << c.what << ": " << answered.body.toStdString();
    }
}

// A body is counted from before it is read until its request is answered: a
// stated length that does not fit beside the bodies being taken is refused at
// once, and what a request held is given back when it is answered.
TEST_F(BodiesUnread, ABodyThatDoesNotFitBesideTheOthersIsRefusedBeforeItIsRead)
{
    constexpr qint64 kHolderBytes = 250 * 1024 * 1024; // within the 256 MB of all bodies at once
    constexpr qint64 kLateBytes = 16 * 1024 * 1024;    // past what it leaves
    Connection holder(standIn->port());
    ASSERT_TRUE(holder.connected());
    ASSERT_TRUE(holder.send(head("multipart/form-data; boundary=x", kHolderBytes, login())));
    ASSERT_TRUE(holder.sendZeros(1024 * 1024));
    // The holder's length is taken from its head, before its body is read.
    ASSERT_TRUE(heldComesTo(kHolderBytes)) << heldBytes();

    Connection late(standIn->port());
    ASSERT_TRUE(late.connected());
    ASSERT_TRUE(late.send(head("multipart/form-data; boundary=x", kLateBytes, login())));
    const Connection::Answer refused = late.answer();
    EXPECT_EQ(refused.status, 200);
    EXPECT_EQ(refused.body.toStdString(),
              "PHP_ERROR Request not taken: beside the bodies of the requests being served its body would bring "
              "what the storefront holds past 256 MB, the most it holds at once; nothing of it was kept, send "
              "it again once they are answered");

    // The holder's body comes to its end; once it is answered, the same
    // length fits again.
    ASSERT_TRUE(holder.sendZeros(kHolderBytes - 1024 * 1024));
    EXPECT_EQ(holder.answer().body, "body does not open with the boundary line");
    EXPECT_EQ(heldBytes(), 0);
    core::channel::MultipartBody fitting;
    fitting.addField("code", kPassword);
    fitting.addField("command", "GET_TEMPL_FILE");
    fitting.addField("values", "index.htm");
    fitting.addField("comment", QByteArray(kLateBytes, ' '));
    Connection after(standIn->port());
    ASSERT_TRUE(after.connected());
    ASSERT_TRUE(after.send(whole({fitting.contentType(), fitting.toBytes()})));
    const Connection::Answer answered = after.answer();
    EXPECT_TRUE(answered.body.startsWith("RETURN_VALUE\n")) << answered.body.left(300).toStdString();
}

} // namespace requestbounds
