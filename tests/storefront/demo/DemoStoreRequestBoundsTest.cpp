// What a request may cost the demonstration storefront before it is let in,
// and what its archive costs once it is: nothing of a request with a wrong
// password is unpacked, an archive's entry takes the memory of what it really
// holds whatever size it states, and a body larger than any the programs send
// is refused with an answer saying so, the next request answered as ever.
#include "core/channel/MultipartBody.h"
#include "core/channel/RequestChannel.h"
#include "platform/Zip.h"
#include "tests/storefront/demo/DemoFixture.h"
#include "tests/storefront/demo/PeakMemory.h"
#include "tests/support/Sanitizers.h"

#include <QFile>
#include <QTemporaryFile>
#include <QtEndian>

#include <httplib.h>
#include <zlib.h>

#include <gtest/gtest.h>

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

} // namespace requestbounds
