#include "editor/SensitiveText.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

using SensitiveText::Kind;
using namespace Qt::Literals::StringLiterals;

static void PrintTo(const QRect& r, std::ostream* out) {
    *out << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

namespace {

// Words get boxes from their place in the line: 10 pixels a character, `height` high, lines 40
// apart. An empty line starts a new block.
RecognizedText page(const QString& lines, int height = 20) {
    RecognizedText text;
    int block = 0;
    const QStringList rows = lines.split(u'\n');
    for (int l = 0; l < rows.size(); ++l) {
        if (rows[l].isEmpty()) ++block;
        qsizetype x = 0;
        for (const QString& w : rows[l].split(u' ', Qt::SkipEmptyParts)) {
            text.words.append({w, QRect(int(10 * x), 40 * l, int(10 * w.size()), height), 90, block, l});
            x += w.size() + 1;
        }
    }
    return text;
}

// "kind: value" of every finding, in order.
QStringList found(const QString& lines) {
    QStringList out;
    for (const SensitiveText::Finding& f : SensitiveText::find(page(lines)))
        out.append(SensitiveText::kindName(f.kind) + u": "_s + f.value);
    return out;
}

struct Case {
    const char* text;
    QStringList expected;
};

void expectFound(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(found(QString::fromUtf8(c.text)), c.expected) << c.text;
}

} // namespace

TEST(SensitiveTextTest, FindsAddressesUrlsAndKeys) {
    expectFound({
        {"Contact: alice.smith@example.co.uk.", {"e-mail: alice.smith@example.co.uk"}},
        {"Server IP:192.168.1.10 is up, 1.2.3.4 too, broadcast 192.168.1.255",
         {"IP: 192.168.1.10", "IP: 1.2.3.4", "IP: 192.168.1.255"}},
        {"proxy 10.0.0.1:8080 net 172.16.0.0/12", {"IP: 10.0.0.1:8080", "IP: 172.16.0.0/12"}},
        {"v6 2001:0db8:85a3:0000:0000:8a2e:0370:7334 gw fe80::1ff:fe23:4567:890a/64 2001:db8:1:2:3:4::5",
         {"IP: 2001:0db8:85a3:0000:0000:8a2e:0370:7334", "IP: fe80::1ff:fe23:4567:890a/64",
          "IP: 2001:db8:1:2:3:4::5"}},
        {"at [2001:db8::1]:8443 or ::ffff:192.0.2.255", {"IP: [2001:db8::1]:8443", "IP: ::ffff:192.0.2.255"}},
        {"gw fe80::1: reachable", {"IP: fe80::1"}},
        {"MAC 00:1A:2B:3C:4D:5E 00-1a-2b-3c-4d-5f 001a.2b3c.4d60",
         {"MAC: 00:1A:2B:3C:4D:5E", "MAC: 00-1a-2b-3c-4d-5f", "MAC: 001a.2b3c.4d60"}},
        {"see https://api.example.com/v1/items?limit=10&access_token=abc123def.",
         {"URL: https://api.example.com/v1/items?limit=10&access_token=abc123def"}},
        {"rtsp://admin:hunter2@192.168.1.20:554/stream1 postgres://u:x@db.lan/app "
         "redis://:s3cret@cache:6379",
         {"URL: rtsp://admin:hunter2@192.168.1.20:554/stream1", "URL: postgres://u:x@db.lan/app",
          "URL: redis://:s3cret@cache:6379"}},
        {"http://shop.example.com/cart;jsessionid=0A1B2C",
         {"URL: http://shop.example.com/cart;jsessionid=0A1B2C"}},
        {"Docs https://example.com/docs mail bob@example.org", {"e-mail: bob@example.org"}},
        {"wss://chat.example.com/socket#sig=Zx9 ftp://x.org/f?X-Amz-Signature=ab12 http://h.de/?apikey=1",
         {"URL: wss://chat.example.com/socket#sig=Zx9", "URL: ftp://x.org/f?X-Amz-Signature=ab12",
          "URL: http://h.de/?apikey=1"}},
        {"AKIAIOSFODNN7EXAMPLE ghp_abcdefghijklmnopqrstuvwxyz0123456789",
         {"key: AKIAIOSFODNN7EXAMPLE", "key: ghp_abcdefghijklmnopqrstuvwxyz0123456789"}},
        {"github_pat_11ABCDEFG0123456789_abcdefghijklmnop xoxb-1234567890-abcdefghij",
         {"key: github_pat_11ABCDEFG0123456789_abcdefghijklmnop", "key: xoxb-1234567890-abcdefghij"}},
        {"Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dBjftJeZ4CVPmB92K27uhbUJU1p1r_wW1gFWFOEjXk",
         {"key: "
          "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dBjftJeZ4CVPmB92K27uhbUJU1p1r_wW1gFWFOEjXk"}},
        {"value q8Xr2LmZ9vT4nKp7Ws1Yb6Hd, sha 9f86d081884c7d659a2feaa0c55ad015a3bf4f1b",
         {"key: q8Xr2LmZ9vT4nKp7Ws1Yb6Hd", "key: 9f86d081884c7d659a2feaa0c55ad015a3bf4f1b"}},
        {"aws wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", {"key: wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"}},
    });
}

TEST(SensitiveTextTest, FindsAccountsCardsAndLabelledValues) {
    expectFound({
        {"IBAN DE89 3704 0044 0532 0130 00, NL91ABNA0417164300 CH93 0076 2011 6238 5295 7 "
         "AD1200012030200359100100",
         {"IBAN: DE89 3704 0044 0532 0130 00", "IBAN: NL91ABNA0417164300", "IBAN: CH93 0076 2011 6238 5295 7",
          "IBAN: AD1200012030200359100100"}},
        {"Visa 4111 1111 1111 1111 12/27, Amex 3782 822463 10005, MC 5555-5555-5555-4444 or 4111111111111111",
         {"card: 4111 1111 1111 1111", "card: 3782 822463 10005", "card: 5555-5555-5555-4444",
          "card: 4111111111111111"}},
        // Diners' 4-6-4, 19 and 13 digits, Discover, both ends of Mastercard's 2-series, a card between
        // numbers.
        {"Diners 3056 930902 5904, Visa 4111 1111 1111 1111 003, 4222222222222, 6011 1111 1111 1117",
         {"card: 3056 930902 5904", "card: 4111 1111 1111 1111 003", "card: 4222222222222",
          "card: 6011 1111 1111 1117"}},
        {"MC 2221 0000 0000 0009, 2720 0000 0000 0005",
         {"card: 2221 0000 0000 0009", "card: 2720 0000 0000 0005"}},
        {"Nr 7 4111 1111 1111 1111 99999", {"card: 4111 1111 1111 1111"}},
        {"Serial number: ABCD 1234 EFGH (see box)", {"labelled value: ABCD 1234 EFGH"}},
        {"S/N 4711-0815 SN-12345 Serial No. X99",
         {"labelled value: 4711-0815", "labelled value: SN-12345", "labelled value: X99"}},
        {"Password: sunshine Passwort Geheim#42", {"labelled value: sunshine", "labelled value: Geheim#42"}},
        {"PIN 4821, License key 12345-67890; Token:expired api_key=abc",
         {"labelled value: 4821", "labelled value: 12345-67890", "labelled value: expired",
          "labelled value: abc"}},
        {"Your login\nPassword:\nhunter2 (keep)", {"labelled value: hunter2"}},
        {"Key: a-b", {"labelled value: a-b"}},
        {"Serial: AB-12 Model: X1", {"labelled value: AB-12"}},
        {"Serial: AB-12\nWARRANTY 2027", {"labelled value: AB-12"}},
    });
}

TEST(SensitiveTextTest, LeavesPlainTextAlone) {
    for (const char* text :
         {"Meeting on 2026-12-08 at 14:33:21, 12.08.2026",
          "Version 5.3.0 released, build 10.0.19041.1 or 1.2.3.4.5",
          "Price 1.234,56 EUR or $19.99, room 42 floor 3",
          "/usr/lib/x86_64-linux-gnu/libQt6Core.so.6",
          "src/editor/SensitiveTextTest.cpp ~/Pictures/aB3dE5fG7hJ9kL1mN3pQ5rS7t.png",
          "https://example.com/docs?page=2&lang=en&sort=asc "
          "http://u@example.com/aB3dE5fG7hJ9kL1mN3pQ5rS7t?token=",
          "Screenshot_2026-12-08_14-33-21.png IMG_20261208_143321",
          "Colour #1e90ff and #FFF",
          "Password",
          "Password: ******** PIN ••••",
          "Enter your PIN to continue",
          "Passwort vergessen? Password-protected",
          "Key F5 refreshes, Token expired",
          "Card 3 of 5, Card No. 1234567",
          "abc123abc123abc123abc123 InternationalizationConfiguration "
          "getElementsByClassName Hello_World_This_Is_A_Test_String",
          "Order 12345678901234567890 ref 123e4567-e89b-12d3-a456-426614174000",
          "docker pull image@sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
          "std::vector<int> Face::add a::b 256.1.1.1 IO.OI.II.lO dead.beef.cafe 12:30:45",
          "Tel +49 4111 1111 1111 1111 and 7992 7398 7130 0008, 2721 0000 0000 0004",
          "Ref 37828 22463 10005, 37828 224631 0005, ID 411 111 111 111 1111 "
          "ftp://anonymous:@ftp.example.com/pub"}) {
        EXPECT_EQ(found(QString::fromUtf8(text)), QStringList()) << text;
    }
}

TEST(SensitiveTextTest, ChecksumsDecideUnlessALabelSaysSo) {
    expectFound({
        {"pay 4111 1111 1111 1112 to DE89 3704 0044 0532 0130 01", {}},
        {"Card: 4111 1111 1111 1112 IBAN: DE89 3704 0044 0532 0130 01",
         {"labelled value: 4111 1111 1111 1112", "labelled value: DE89 3704 0044 0532 0130 01"}},
        // Too short, too long, the wrong length for the country although mod 97 passes.
        {"DE89370400440532013000 DE8937040044053201300 DE893704004405320130001 DE51 3704 0044 0532 0130 0",
         {"IBAN: DE89370400440532013000"}},
    });
}

TEST(SensitiveTextTest, ToleratesMisreadCharacters) {
    expectFound({
        {"host l92.168.O.l lO.0.0.1", {"IP: l92.168.O.l", "IP: lO.0.0.1"}},
        {"OO:1A:2B:3C:4D:5E", {"MAC: OO:1A:2B:3C:4D:5E"}},
        {"mail alice @ example.com or bob@ example.org",
         {"e-mail: alice @ example.com", "e-mail: bob@ example.org"}},
        // Read with a space after a dot of the domain; a capital after it is the next sentence.
        {"mail anna.keller@example. com or ops@mail. corp.example.org", {"e-mail: anna.keller@example. com", "e-mail: ops@mail. corp.example.org"}},
        {"Write to bob@example.org. Thanks", {"e-mail: bob@example.org"}},
        {"Write to bob@example. Thanks", {}},
        {"q8Xr2LmZ9vT4nKp7Ws1Yb6HO", {"key: q8Xr2LmZ9vT4nKp7Ws1Yb6HO"}},
    });
}

TEST(SensitiveTextTest, EachValueOnceInReadingOrder) {
    expectFound({
        // The host is part of the URL, the AWS key is no random key too, a labelled value stops at an
        // address.
        {"http://10.1.1.1/?token=x AKIAIOSFODNN7EXAMPLE",
         {"URL: http://10.1.1.1/?token=x", "key: AKIAIOSFODNN7EXAMPLE"}},
        // An address stays one in a URL without a secret.
        {"http://192.168.1.1/admin", {"IP: 192.168.1.1"}},
        {"Serial: AB-12 192.168.1.1 alice@example.com\nPassword: 10.0.0.1",
         {"labelled value: AB-12", "IP: 192.168.1.1", "e-mail: alice@example.com", "IP: 10.0.0.1"}},
        // Only the block's next line: a label ending a block does not reach into the next one.
        {"Password:\n\n4711", {}},
    });
}

TEST(SensitiveTextTest, BoxesAreTheWordsGrownAndClipped) {
    // Word boxes: "Mail" 0-40, "alice" 50-100, "@" 110-120, "example.com" 130-240; 20 high: a margin of 3.
    QList<SensitiveText::Finding> f = SensitiveText::find(page(u"Mail alice @ example.com\nthe next line"_s));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].kind, Kind::email);
    EXPECT_EQ(f[0].box, QRect(QPoint(47, -3), QPoint(242, 22)));
    // A part of a word covers the word; on the second line (y 40), 40 high: a margin of 6.
    f = SensitiveText::find(page(u"x\nIP:192.168.1.10"_s, 40));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].box, QRect(QPoint(-6, 34), QPoint(155, 85)));
    // 10 high: 15 % is less than the least margin of 2; clipped to the picture.
    f = SensitiveText::find(page(u"PIN 4821"_s, 10), QRect(0, 0, 200, 11));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].box, QRect(QPoint(38, 0), QPoint(81, 10)));
    // The value on the next line gets that line's box.
    f = SensitiveText::find(page(u"Password:\nhunter2 now"_s));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].box, QRect(QPoint(-3, 37), QPoint(72, 62)));
}

TEST(SensitiveTextTest, SummaryCountsEachKindInOrder) {
    const QList<SensitiveText::Finding> f = SensitiveText::find(page(
        u"AKIAIOSFODNN7EXAMPLE 00:1A:2B:3C:4D:5E b@x.org 10.0.0.1\n::1 a@x.org PIN 1234 4111111111111111"_s));
    EXPECT_EQ(SensitiveText::summary(f),
              u"8 found: 2 e-mail, 2 IP, 1 MAC, 1 key, 1 card, 1 labelled value"_s);
    EXPECT_EQ(SensitiveText::summary({}), u"Nothing sensitive found"_s);
    EXPECT_EQ(
        SensitiveText::summary(SensitiveText::find(page(u"https://a.de/?pwd=1 DE89370400440532013000"_s))),
        u"2 found: 1 URL, 1 IBAN"_s);
}

TEST(SensitiveTextTest, HostileLinesGiveBoundedFindings) {
    // Long runs that every pattern starts on; a labelled value stops after ten words.
    EXPECT_EQ(found(u"1 "_s.repeated(100000) + u"1:"_s.repeated(100000) + u" a@"_s.repeated(50000)),
              QStringList());
    EXPECT_EQ(found(u"Serial"_s + u" A1"_s.repeated(100000)),
              QStringList{u"labelled value: "_s + u"A1 "_s.repeated(9) + u"A1"_s});
    RecognizedText text = page(u"mail alice@example.com"_s);
    text.words.insert(1, RecognizedWord{QString(), QRect(45, 0, 1, 20), 0, 0, 0});
    ASSERT_EQ(SensitiveText::find(text).size(), 1);
    EXPECT_EQ(SensitiveText::find(text)[0].box, QRect(QPoint(47, -3), QPoint(222, 22)));
}

// A settings page read as two blocks, labels in one column and values in the other: each label
// still meets the value on its row, and rows apart never mix.
TEST(SensitiveTextTest, LabelsMeetTheirValuesAcrossColumns) {
    RecognizedText text;
    const QList<QPair<QString, QString>> rows{{u"Serial number"_s, u"C02XK1ABJGH5"_s},
                                              {u"Password"_s, u"hunter2"_s},
                                              {u"Device name"_s, u"Front door"_s}};
    int line = 0;
    for (int column = 0; column < 2; ++column) {
        for (int r = 0; r < rows.size(); ++r, ++line) {
            const QString cell = column == 0 ? rows[r].first : rows[r].second;
            int x = column == 0 ? 20 : 300;
            // The value column sits a pixel or two lower, as field text does.
            const int y = 100 + 40 * r + column * 2;
            for (const QString& w : cell.split(u' ')) {
                text.words.append({w, QRect(x, y, 10 * int(w.size()), 16), 90, column, line});
                x += 10 * int(w.size()) + 10;
            }
        }
    }
    const QList<SensitiveText::Finding> findings = SensitiveText::find(text);
    ASSERT_EQ(findings.size(), 2);
    EXPECT_EQ(findings[0].kind, Kind::labelled);
    EXPECT_EQ(findings[0].value, u"C02XK1ABJGH5"_s);
    EXPECT_EQ(findings[0].box, QRect(300, 102, 120, 16).adjusted(-3, -3, 3, 3)); // the margin of an 18-pixel row
    EXPECT_EQ(findings[1].value, u"hunter2"_s);
    EXPECT_EQ(findings[1].box.top(), 142 - 3);
}

// What recognition misread is no longer an address, but its label says what it is; a serial after
// "SN-" needs no digit.
TEST(SensitiveTextTest, LabelsCoverMisreadAddressesAndLetterSerials) {
    expectFound({
        {"IP address 202.235.129.998", {"labelled value: 202.235.129.998"}},
        {"Administrator e-mail anna.keller@example,com", {"labelled value: anna.keller@example,com"}},
        {"Tag SN-XHXH-EKAB", {"labelled value: SN-XHXH-EKAB"}},
        {"IP address 10.0.0.7", {"IP: 10.0.0.7"}},
        {"MAC address 18:09: 7A:6B:43:A6", {"labelled value: 18:09: 7A:6B:43:A6"}},
        {"MAC address CE: 74:93:55:CF:F2 Gateway: 10.0.0.1", {"labelled value: CE: 74:93:55:CF:F2", "IP: 10.0.0.1"}},
        {"Send e-mail", {}},
        {"SN-12", {}},
    });
}

// Octets past 255 make no IPv4 address; lines share a row when they overlap by half the smaller.
TEST(SensitiveTextTest, OctetsAndRowsHaveTheirBounds) {
    expectFound({{"Build 1.2.3.456 ready", {}}, {"Build 1.2.3.255 ready", {"IP: 1.2.3.255"}}, {"mapped ::ffff:10.0.0.300 here", {}}});
    auto pair = [](int valueTop) {
        RecognizedText text;
        text.words.append({u"Password"_s, QRect(20, 100, 80, 16), 90, 0, 0});
        text.words.append({u"hunter2"_s, QRect(300, valueTop, 70, 16), 90, 1, 1});
        return SensitiveText::find(text).size();
    };
    EXPECT_EQ(pair(108), 1); // 8 of 16 rows shared: one row
    EXPECT_EQ(pair(109), 0); // 7: two rows, the label alone
}

// A key split by recognition at a misread character is covered whole: its pieces nearly touch.
// Words a space apart stay out of it.
TEST(SensitiveTextTest, ASplitKeyIsCoveredWhole) {
    RecognizedText text;
    const auto add = [&](const QString& word, int left, int width) {
        text.words.append({word, QRect(left, 100, width, 20), 80, 0, 1});
    };
    add(u"PAT:"_s, 0, 40);
    add(u"github_pat_11ABCDEFGOabcdefghijk"_s, 50, 320);
    add(u"|_mnopQRSTuvwx"_s, 371, 140); // 1 px apart: one token read as two
    add(u"expires"_s, 520, 70);         // a space (9 px) after it
    const QList<SensitiveText::Finding> f = SensitiveText::find(text);
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].kind, Kind::key);
    EXPECT_LE(f[0].box.left(), 50);
    EXPECT_GE(f[0].box.right(), 371 + 140 - 1);
    EXPECT_LT(f[0].box.right(), 520);
    // The piece before the key is taken in as well, when it touches it.
    text.words[1].box.moveLeft(41);
    const QList<SensitiveText::Finding> g = SensitiveText::find(text);
    ASSERT_EQ(g.size(), 1);
    EXPECT_LE(g[0].box.left(), 0);
}

// A label with nothing read after it takes the line below as its value, unless that line is a
// label of its own.
TEST(SensitiveTextTest, ALabelTakesNoLabelBelowItForItsValue) {
    expectFound({{"Serial number:\nMAC address: 3C:52:82:4F:A1:9E", {u"MAC: 3C:52:82:4F:A1:9E"_s}},
                 {"Password:\nhunter2 now", {u"labelled value: hunter2"_s}}});
}

// A Slack token read from a monospaced font, spaces around its dashes, is one key still.
TEST(SensitiveTextTest, ASlackTokenReadWithSpacesIsOneKey) {
    expectFound({{"Slack: xoxb - 2048 -1234-aZ9kQ2mPq7Lx today", {u"key: xoxb - 2048 -1234-aZ9kQ2mPq7Lx"_s}},
                 {"xoxb-1234567890-abcdefghij", {u"key: xoxb-1234567890-abcdefghij"_s}}});
}

// Spaces read into a GitHub token or a JWT leave it one key, covered whole.
TEST(SensitiveTextTest, KeysReadWithSpacesInsideAreOneKey) {
    expectFound({{"PAT: github pat_11ABCDEFGOabcdefghi jk1_mnopQRSTuvwx",
                  {u"key: github pat_11ABCDEFGOabcdefghi jk1_mnopQRSTuvwx"_s}},
                 {"JWT: eyJhbGciOiJIUzI1 NiJ9.eyJzdWIiOiIxMjM0In0.dBjftJeZ4CVPmB92K27uhbUJU1p1r",
                  {u"key: eyJhbGciOiJIUzI1 NiJ9.eyJzdWIiOiIxMjM0In0.dBjftJeZ4CVPmB92K27uhbUJU1p1r"_s}},
                 // A plain word after a key is no piece of it.
                 {"github_pat_11ABCDEFG0abcdefghijkl expires soon",
                  {u"key: github_pat_11ABCDEFG0abcdefghijkl"_s}}});
}

// A URL read with spaces after its scheme and dots is one URL when it carries a secret; a plain
// URL so read takes nothing after it in.
TEST(SensitiveTextTest, AUrlReadWithSpacesIsOneUrl) {
    expectFound({{"Link: https: //example. com/reset ?7password=Secret123",
                  {u"URL: https: //example. com/reset ?7password=Secret123"_s}},
                 {"see https: //example. org/ jane@example.com", {u"e-mail: jane@example.com"_s}},
                 {"https://s3.example.com/f .png?X-Amz-Signature=ab12cd34ef",
                  {u"URL: https://s3.example.com/f .png?X-Amz-Signature=ab12cd34ef"_s}},
                 {"https://example.org/docs ghp_aB3dE5fG7hJ9kL1mN3pQ5rS7tU9vW1xY3zA5",
                  {u"key: ghp_aB3dE5fG7hJ9kL1mN3pQ5rS7tU9vW1xY3zA5"_s}}});
}
