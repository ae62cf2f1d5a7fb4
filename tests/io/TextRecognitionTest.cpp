#include "io/DecodingChild.h"
#include "io/TextRecognition.h"

#include "TestSupport.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

struct Line {
    QString text;
    QRect drawn; // where its ink is
};

// A settings-page-like picture: lines of text on a plain ground at a pixel size.
QImage page(const QStringList& lines, int pixelSize, QColor ground, QColor ink, QList<Line>* placed = nullptr,
            QSize size = QSize(640, 360)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(ground);
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(ink);
    const QFontMetrics metrics(font);
    int y = 30;
    for (const QString& text : lines) {
        p.drawText(24, y + metrics.ascent(), text);
        if (placed) placed->append({text, metrics.boundingRect(text).translated(24, y + metrics.ascent())});
        y += metrics.height() * 2;
    }
    return image;
}

// Edits between two texts (Levenshtein).
int distance(const QString& a, const QString& b) {
    QList<int> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j) row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Blocks are parted by an empty line; the test pictures' lines are what matter.
QStringList nonEmptyLines(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString recognised(const QImage& image) {
    const Result<RecognizedText> text = DecodingChild::readText(image, QStringLiteral("eng"), QStringLiteral("the test picture"));
    EXPECT_TRUE(text.ok()) << (text.ok() ? "" : text.error().message.toStdString());
    return text ? text->plainText() : QString();
}

} // namespace

// Light and dark themes and small screen text read word for word, each word boxed where it was drawn.
TEST(TextRecognition, ReadsScreenTextInLightAndDarkThemesWithItsBoxes) {
    const QStringList lines{QStringLiteral("Device name: Front Door Reader"), QStringLiteral("Serial number: 4C7F-9A21-XK03"),
                            QStringLiteral("Firmware 5.12.7 installed")};
    QList<Line> placed;
    const QImage light = page(lines, 13, Qt::white, QColor(30, 30, 30), &placed);
    const Result<RecognizedText> text = DecodingChild::readText(light, QStringLiteral("eng"), QStringLiteral("it"));
    ASSERT_TRUE(text.ok());
    const QStringList read = nonEmptyLines(text->plainText());
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0], lines[0]);
    EXPECT_EQ(read[2], lines[2]);
    // A random serial may lose or gain a character (0 and O look alike), no more.
    EXPECT_LE(distance(read[1], lines[1]), 1) << read[1].toStdString();
    EXPECT_EQ(text->lineCount(), 3);
    // "Reader" ends the first line: its box lies inside that line's ink, at its right end.
    const RecognizedWord& reader = text->words[4];
    ASSERT_EQ(reader.text, QStringLiteral("Reader"));
    EXPECT_TRUE(placed[0].drawn.adjusted(-2, -2, 2, 2).contains(reader.box)) << reader.box.x() << "," << reader.box.y();
    EXPECT_NEAR(reader.box.right(), placed[0].drawn.right(), 3);
    EXPECT_GT(reader.box.left(), placed[0].drawn.center().x());
    EXPECT_GT(reader.confidence, 50);

    // A dark theme, and 11-pixel text that needs enlarging to be read.
    const QStringList dark = nonEmptyLines(recognised(page(lines, 13, QColor(32, 33, 36), QColor(230, 230, 230))));
    ASSERT_EQ(dark.size(), 3);
    EXPECT_EQ(dark[0], lines[0]);
    EXPECT_EQ(dark[2], lines[2]);
    EXPECT_LE(distance(dark[1], lines[1]), 1) << dark[1].toStdString();
    // (11-pixel serials are where misreads begin: the accuracy comparison counts those.)
    const QStringList small = nonEmptyLines(recognised(page(lines, 11, Qt::white, Qt::black)));
    ASSERT_EQ(small.size(), 3);
    EXPECT_EQ(small[0], lines[0]);
    EXPECT_EQ(small[2], lines[2]);
    // 9-pixel text is read only once enlarged.
    const QStringList tiny = nonEmptyLines(recognised(page({QStringLiteral("Gateway unreachable since Monday")}, 9, Qt::white, Qt::black)));
    EXPECT_EQ(tiny, QStringList{QStringLiteral("Gateway unreachable since Monday")});
}

TEST(TextRecognition, AnEmptyPictureHasNoWords) {
    QImage blank(300, 200, QImage::Format_RGB32);
    blank.fill(QColor(240, 240, 240));
    const Result<RecognizedText> text = DecodingChild::readText(blank, QString(), QStringLiteral("it"));
    ASSERT_TRUE(text.ok());
    EXPECT_TRUE(text->words.isEmpty());
    // A blank screen, large enough for the second recogniser: it is let go at once, not left
    // waiting for blocks until the time limit.
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(QColor(240, 240, 240));
    const Result<RecognizedText> none = DecodingChild::readText(screen, QString(), QStringLiteral("it"));
    ASSERT_TRUE(none.ok()) << none.error().message.toStdString();
    EXPECT_TRUE(none->words.isEmpty());
}

TEST(TextRecognition, PreparedIsGreyWithDarkTextOnLightGround) {
    QImage dark(40, 40, QImage::Format_ARGB32_Premultiplied);
    dark.fill(QColor(20, 20, 20));
    dark.setPixelColor(5, 5, Qt::white);
    const QImage gray = TextRecognition::prepared(dark);
    ASSERT_EQ(gray.format(), QImage::Format_Grayscale8);
    EXPECT_GT(qGray(gray.pixel(0, 0)), 200);
    EXPECT_LT(qGray(gray.pixel(5, 5)), 30);
    QImage light(40, 40, QImage::Format_RGB32);
    light.fill(QColor(230, 230, 230));
    EXPECT_GT(qGray(TextRecognition::prepared(light).pixel(0, 0)), 200);
    // Transparent parts are a light ground, not black.
    QImage clear(40, 40, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    EXPECT_GT(qGray(TextRecognition::prepared(clear).pixel(3, 3)), 200);
}

TEST(TextRecognition, LanguagesAreCheckedAgainstWhatIsInstalled) {
    ASSERT_TRUE(TextRecognition::installedLanguages().contains(QStringLiteral("eng")));
    EXPECT_FALSE(TextRecognition::installedLanguages().contains(QStringLiteral("osd")));
    EXPECT_EQ(TextRecognition::checkedLanguages(QStringLiteral("eng")).value(), QStringLiteral("eng"));
    const Result<QString> missing = TextRecognition::checkedLanguages(QStringLiteral("eng+xyz"));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().message.contains(QStringLiteral("“xyz”")));
    EXPECT_TRUE(missing.error().message.contains(QStringLiteral("installed: ")));
    EXPECT_FALSE(TextRecognition::checkedLanguages(QStringLiteral("../../etc/passwd")).ok());
    // English follows the user's own language where that is installed, and stands alone otherwise.
    EXPECT_EQ(TextRecognition::defaultLanguages(QLocale(QLocale::English, QLocale::UnitedKingdom)), QStringLiteral("eng"));
    if (!TextRecognition::installedLanguages().contains(QStringLiteral("kor"))) {
        EXPECT_EQ(TextRecognition::defaultLanguages(QLocale(QLocale::Korean)), QStringLiteral("eng"));
    }
}

// What the child sends back is checked like any untrusted input.
TEST(TextRecognition, WordsFromTheChildAreCheckedStrictly) {
    RecognizedText text;
    text.words.append({QStringLiteral("Serial"), QRect(0, 0, 40, 12), 91.5f, 0, 1});
    text.words.append({QStringLiteral("ÄÖ-9"), QRect(60, 10, 30, 12), 80, 3, 7});
    const Result<RecognizedText> back = TextRecognition::decode(TextRecognition::encode(text), QSize(100, 30));
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back->words.size(), 2);
    EXPECT_EQ(back->words[1].text, QStringLiteral("ÄÖ-9"));
    EXPECT_EQ(back->words[1].box, QRect(60, 10, 30, 12));
    EXPECT_FLOAT_EQ(back->words[0].confidence, 91.5f);
    EXPECT_EQ(back->words[0].box, QRect(0, 0, 40, 12)); // the picture's own corner is in it
    EXPECT_EQ(back->words[1].block, 3);
    EXPECT_EQ(back->words[1].line, 7);
    // A box beyond the picture, a word of the wrong type or shape, or no list at all.
    EXPECT_FALSE(TextRecognition::decode(TextRecognition::encode(text), QSize(80, 30)).ok());
    EXPECT_FALSE(TextRecognition::decode(R"({"words":[[1,2,3,4,5,6,7,8]]})", QSize(100, 100)).ok());
    EXPECT_FALSE(TextRecognition::decode(R"({"words":[["a",1,2,3,4,5,6]]})", QSize(100, 100)).ok());
    EXPECT_FALSE(TextRecognition::decode(R"({"words":{}})", QSize(100, 100)).ok());
    EXPECT_FALSE(TextRecognition::decode("[", QSize(100, 100)).ok());
}

TEST(TextRecognition, PlainTextSeparatesWordsLinesAndBlocks) {
    RecognizedText text;
    text.words = {{QStringLiteral("a"), {}, 0, 0, 1}, {QStringLiteral("b"), {}, 0, 0, 1}, {QStringLiteral("c"), {}, 0, 0, 2},
                  {QStringLiteral("d"), {}, 0, 1, 3}};
    EXPECT_EQ(text.plainText(), QStringLiteral("a b\nc\n\nd"));
    EXPECT_EQ(text.lineCount(), 3);
}

// Tesseract's OpenMP threads make it many times slower: every child is started without them.
TEST(TextRecognition, ChildrenRunWithOneOpenMpThread) {
    DecodingChild::keepSpareReady(true);
    const std::optional<qint64> pid = DecodingChild::spareProcessId();
    ASSERT_TRUE(pid.has_value());
    // Read once the child has finished starting: until then the kernel shows little or nothing.
    QByteArray all;
    for (int tries = 0; tries < 100 && !all.contains("XDG_RUNTIME_DIR="); ++tries) {
        QThread::msleep(50);
        QFile environment(QStringLiteral("/proc/%1/environ").arg(*pid));
        ASSERT_TRUE(environment.open(QIODevice::ReadOnly));
        all = environment.readAll();
    }
    const QList<QByteArray> variables = all.split('\0');
    DecodingChild::keepSpareReady(false);
    EXPECT_EQ(variables.count("OMP_THREAD_LIMIT=1"), 1);
}

TEST(TextRecognition, CancellingEndsTheChildAtOnce) {
    const QImage big = page(QStringList(60, QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789")), 12,
                            Qt::white, Qt::black, nullptr, QSize(1600, 2400));
    std::atomic<bool> cancel{false};
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    const Result<RecognizedText> text = DecodingChild::readText(big, QStringLiteral("eng"), QStringLiteral("it"), &cancel);
    canceller.join();
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().message, QStringLiteral("Cancelled"));
}

// Small text is enlarged to about 16-pixel lines, by at most 4, and never past 80 M pixels.
TEST(TextRecognition, SmallTextIsEnlargedWithinBounds) {
    EXPECT_DOUBLE_EQ(TextRecognition::enlargement(10, 1920 * 1080), 1.6);
    EXPECT_DOUBLE_EQ(TextRecognition::enlargement(4, 1920 * 1080), 4.0);
    EXPECT_DOUBLE_EQ(TextRecognition::enlargement(13, 1920 * 1080), 16.0 / 13);
    EXPECT_DOUBLE_EQ(TextRecognition::enlargement(14, 1920 * 1080), 1.0); // 1.14: not worth it
    EXPECT_DOUBLE_EQ(TextRecognition::enlargement(30, 1920 * 1080), 1.0);
    EXPECT_DOUBLE_EQ(TextRecognition::enlargement(0, 1920 * 1080), 1.0); // no lines found
    // A 5K picture of 5-pixel lines: 3.2x would be 151 M pixels; the largest step within 80 M is 2.2.
    const qint64 fiveK = qint64(5120) * 2880;
    EXPECT_DOUBLE_EQ(TextRecognition::enlargement(10, fiveK), 1.6);
    EXPECT_NEAR(TextRecognition::enlargement(5, fiveK), 2.2, 1e-9);
}

// Enlarging is bilinear between pixel centres: edges stay, steps become ramps the right way round.
TEST(TextRecognition, EnlargingInterpolatesBetweenPixelCentres) {
    QImage gray(2, 2, QImage::Format_Grayscale8);
    gray.scanLine(0)[0] = 0;
    gray.scanLine(0)[1] = 255;
    gray.scanLine(1)[0] = 0;
    gray.scanLine(1)[1] = 255;
    const QImage twice = TextRecognition::enlarged(gray, 2);
    ASSERT_EQ(twice.size(), QSize(4, 4));
    for (int y = 0; y < 4; ++y) {
        const uchar* row = twice.constScanLine(y);
        EXPECT_EQ(row[0], 0);
        EXPECT_EQ(row[1], 64);
        EXPECT_EQ(row[2], 191);
        EXPECT_EQ(row[3], 255);
    }
    // Across rows too, and a size that is not a whole multiple rounds to the nearest pixel.
    QImage column(1, 2, QImage::Format_Grayscale8);
    column.scanLine(0)[0] = 200;
    column.scanLine(1)[0] = 0;
    const QImage taller = TextRecognition::enlarged(column, 1.6);
    ASSERT_EQ(taller.size(), QSize(2, 3));
    EXPECT_EQ(taller.constScanLine(0)[0], 200);
    EXPECT_EQ(taller.constScanLine(1)[1], 113); // 1.5 / 1.6 - 0.5: 0.44 of the way down
    EXPECT_EQ(taller.constScanLine(2)[0], 0);
    // A tall picture is split between threads: every row still comes from its own place.
    QImage stripes(3, 3000, QImage::Format_Grayscale8);
    for (int y = 0; y < stripes.height(); ++y) std::fill_n(stripes.scanLine(y), 3, uchar(y % 2 ? 255 : 0));
    const QImage doubled = TextRecognition::enlarged(stripes, 2);
    for (int y = 1; y + 2 < doubled.height(); y += 2) {
        // Output rows 2k+1 and 2k+2 sit a quarter pixel from source rows k and k+1.
        const int k = y / 2;
        EXPECT_EQ(doubled.constScanLine(y)[1], k % 2 ? 191 : 64) << y;
    }
    EXPECT_TRUE(TextRecognition::enlarged(QImage(4, 4, QImage::Format_RGB32), 2).isNull());
}

// A large picture is read by two recognisers sharing its blocks; the words still come back in
// reading order, blocks and lines numbered from the top.
TEST(TextRecognition, BlocksReadInParallelComeBackInReadingOrder) {
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    p.setFont(font);
    p.setPen(Qt::black);
    // A small block first, then a large one (read first by whoever is free), then small ones.
    const QStringList first{QStringLiteral("Alpha gateway")};
    QStringList large;
    for (int i = 0; i < 12; ++i) large << QStringLiteral("Bravo line %1 of the long block").arg(i + 1);
    const QStringList third{QStringLiteral("Charlie camera")}, fourth{QStringLiteral("Delta door")};
    int y = 60;
    const auto draw = [&](const QStringList& lines) {
        for (const QString& line : lines) {
            p.drawText(80, y, line);
            y += 26;
        }
        y += 180;
    };
    draw(first);
    draw(large);
    draw(third);
    draw(fourth);
    p.end();
    const Result<RecognizedText> text = DecodingChild::readText(image, QStringLiteral("eng"), QStringLiteral("it"));
    ASSERT_TRUE(text.ok()) << text.error().message.toStdString();
    const QStringList lines = nonEmptyLines(text->plainText());
    ASSERT_EQ(lines.size(), 15) << text->plainText().toStdString();
    EXPECT_EQ(lines.first(), first[0]);
    EXPECT_EQ(lines[1], large[0]);
    EXPECT_EQ(lines[12], large[11]);
    EXPECT_EQ(lines[13], third[0]);
    EXPECT_EQ(lines[14], fourth[0]);
    int lastBlock = -1, lastLine = 0, lastTop = -1;
    for (const RecognizedWord& word : text->words) {
        EXPECT_GE(word.block, lastBlock);
        EXPECT_GE(word.line, lastLine);
        if (word.line > lastLine) {
            EXPECT_GT(word.box.top(), lastTop) << word.text.toStdString();
            lastTop = word.box.top();
        }
        lastBlock = word.block;
        lastLine = word.line;
    }
    EXPECT_EQ(text->lineCount(), 15);
}

// A settings page of labelled input fields: the fields' borders are no lines of text (taken for
// 3 px lines they made the picture be enlarged four times), and the rows of the table the layout
// finds are all read (read as one block, 2 of 23 lines came back).
TEST(TextRecognition, APageOfLabelledFieldsIsReadWhole) {
    const QList<std::pair<QString, QString>> rows{
        {u"Note:"_qs, u"Write to jane@example.com for help today"_qs},
        {u"Version:"_qs, u"4.12.7"_qs},
        {u"Build date:"_qs, u"2024-03-18 12:30:45"_qs},
        {u"Theme colour:"_qs, u"#3C5282"_qs},
        {u"Docs:"_qs, u"https://example.com/docs/setup.html"_qs},
        {u"Word:"_qs, u"internationalization"_qs},
        {u"Path:"_qs, u"/usr/share/pictavo/icons"_qs},
        {u"Invalid IBAN:"_qs, u"DE00 3704 0044 0532 0130 00"_qs},
        {u"Card:"_qs, u"4111 1111 1111 1111"_qs},
        {u"Bad card:"_qs, u"4111 1111 1111 1112"_qs},
        {u"Password:"_qs, u"hunter2"_qs},
        {u"PIN:"_qs, u"4821"_qs},
        {u"Device ID:"_qs, u"SN-88213374"_qs},
        {u"Slack:"_qs, u"xoxb-2048-1234-aZ9kQ2mPq7Lx"_qs},
        {u"PAT:"_qs, u"github_pat_11ABCDEFG0abcdefghijkl_mnopQRSTuvwx"_qs},
        {u"JWT:"_qs, u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.dBjftJeZ4CVPmB92K27uhbUJU1p1r"_qs},
        {u"Random:"_qs, u"q8Zr2LmX9vTk4PwB7nYc"_qs},
        {u"Signed URL:"_qs, u"https://s3.example.com/f.png?X-Amz-Signature=ab12cd34ef"_qs},
        {u"Link:"_qs, u"https://example.com/reset?password=Secret123"_qs},
        {u"Gateway:"_qs, u"fe80::1"_qs},
        {u"Count:"_qs, u"1234 5678 items"_qs},
        {u"UUID:"_qs, u"123e4567-e89b-12d3-a456-426614174000"_qs}};
    QImage image(1280, 60 + int(rows.size()) * 38, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    {
        QPainter p(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(22);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(30, 30, 30));
        p.drawText(40, 36, QStringLiteral("Network camera settings"));
        font.setPixelSize(16);
        font.setBold(false);
        p.setFont(font);
        int y = 76;
        for (const auto& [label, value] : rows) {
            p.setPen(QColor(30, 30, 30));
            p.drawText(40, y, label);
            p.setPen(QColor(180, 180, 180));
            p.setBrush(Qt::white);
            p.drawRect(300, y - 20, 700, 28);
            p.setPen(QColor(30, 30, 30));
            p.drawText(308, y, value);
            y += 38;
        }
    }
    const QString text = recognised(image);
    int found = 0;
    for (const auto& row : rows) found += text.contains(row.second) ? 1 : 0;
    EXPECT_GE(found, int(rows.size()) * 3 / 4) << text.toStdString();
}

// Blocks of a layout may overlap, and a word inside both is read twice where it stands: it is kept
// once. The same word elsewhere, or another word in the same place, is kept.
TEST(TextRecognition, AWordReadTwiceWhereItStandsIsKeptOnce) {
    const auto word = TestSupport::recognizedWord;
    const QList<RecognizedWord> read{word("Serial", QRect(10, 10, 60, 20), 1), word("number", QRect(80, 10, 70, 20), 1),
                                     word("Serial", QRect(11, 11, 59, 19), 2), word("number", QRect(81, 10, 70, 20), 2),
                                     word("Serial", QRect(10, 90, 60, 20), 3), word("Zone", QRect(12, 12, 40, 18), 4)};
    const QList<RecognizedWord> kept = TextRecognition::withoutRepeats(read);
    QStringList texts;
    QList<int> lines;
    for (const RecognizedWord& w : kept) {
        texts << w.text;
        lines << w.line;
    }
    EXPECT_EQ(texts, (QStringList{u"Serial"_qs, u"number"_qs, u"Serial"_qs, u"Zone"_qs}));
    EXPECT_EQ(lines, (QList<int>{1, 1, 2, 3})); // lines numbered again, none left empty
    EXPECT_EQ(kept[2].box.top(), 90);
}
