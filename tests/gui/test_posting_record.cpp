// The posting record as the window keeps and shows it, without a page: the marks stay with the
// message through an edit of its subject, the copied record is an overview, no user name or
// password reaches "Posts.dat" or the clipboard, and addresses a page chose (megabytes long, or
// holding characters that reorder what follows them) are kept bounded and shown escaped at once.
#include "GuiTestSupport.h"

#include "browser/TSendWatch.h"
#include "toolkit/TSkinControls.h"
#include "ui/FMain.h"
#include "ui/FUMessages.h"
#include "ui/UPostRecord.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A page's address may hold these: each reorders or hides what follows it.
const char32_t HiddenCharacters[] = {0x202e, 0x202a, 0x2066, 0x2069, 0x200e, 0x200f,
                                     0x061c, 0x2028, 0x09,   0x0a,   0x7f,   0x85};

QString WithHidden(char32_t c)
{
    return QStringLiteral("http://files.example/") + QString::fromUcs4(&c, 1) + QStringLiteral("gpj.exe");
}

bool HoldsHidden(const QString& text)
{
    for (const char32_t c : HiddenCharacters)
        if (text.contains(QString::fromUcs4(&c, 1)))
            return true;
    return false;
}

TEST(PostRecordAddresses, ShownEscapedBoundedAndWithoutPassword)
{
    for (const char32_t c : HiddenCharacters) {
        const QString shown = ShownAddress(WithHidden(c).toStdString());
        EXPECT_FALSE(HoldsHidden(shown)) << int(c);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("http://files.example/%"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("gpj.exe"))) << shown.toStdString();
    }
    EXPECT_EQ(ShownAddress(std::string("http://me:secret@a.example/t?id=1")),
              QStringLiteral("http://a.example/t?id=1"));

    // 1.5 MB with a right-to-left override in its middle and at its end.
    const std::string huge = "http://a.example/t/" + std::string(750'000, 'x') + "\u202e" +
                             std::string(750'000, 'y') + "\u202e" + "gpj.exe";
    const QString shown = ShownAddress(huge);
    EXPECT_LE(shown.size(), MaxShownAddress);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("http://a.example/t/xxx")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("yyy%E2%80%AEgpj.exe"))) << shown.right(30).toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
}

TEST(PostRecordAddresses, ALongThreadAddressIsRecordedAsTheForumsOrigin)
{
    const QString longPath = QStringLiteral("http://a.example/t/") + QString(2048, QLatin1Char('x'));
    const struct
    {
        QString Thread;
        std::string Forum;
        std::string Expected;
    } cases[] = {
        {QStringLiteral("http://me:pw@a.example/t?id=1"), "http://me:pw@a.example/forum/",
         "http://a.example/t?id=1"},
        {longPath.left(MaxRecordedAddress), "http://a.example/",
         longPath.left(MaxRecordedAddress).toStdString()},
        {longPath, "http://me:pw@a.example:8080/forum/new", "http://a.example:8080"},
        {longPath, "file:///home/me/forum.html", "file:///home/me/forum.html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecordedThread(QUrl(c.Thread), c.Forum), c.Expected) << c.Forum;
        EXPECT_EQ(RecordedForum(c.Forum).find("pw"), std::string::npos);
    }
}

const QByteArray ForumsFile = "URL^Username^Password^\r\n"
                              "http://ann:pw1@a.example/^ann^pw1^\r\n"
                              "http://bob:pw2@b.example/^bob^pw2^\r\n";

class PostingRecord : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dir.Write(QStringLiteral("Forums.dat"), ForumsFile);
        Dir.Write(QStringLiteral("Messages.dat"), "Subject^Body^\r\nHello^Hi all^\r\nOther^More^\r\n");
        Dir.Write(QStringLiteral("Posts.dat"), "Subject^ForumURL^SentAt^ThreadURL^\r\n"
                                               // as an earlier version recorded it
                                               "Hello^http://ann:pw1@a.example/^2026-12-10T10:00:00Z^"
                                               "http://ann:pw1@a.example/t/1^\r\n");
        Window = std::make_unique<TfrmMain>(Dir.Path());
        Window->show();
    }

    // The Load Message dialog's Load, of the saved message at index.
    void Load(int index) const
    {
        TfrmFMessages dialog(Window.get());
        dialog.lvwMsgs->setCurrentItem(dialog.lvwMsgs->topLevelItem(index));
        dialog.btnLoadClick();
    }
    TListBox::TMark Mark(int row) const { return static_cast<TListBox&>(*Window->lvwForums).MarkOf(row); }
    void Send(const QString& subject, const QString& forum, const QString& thread) const
    {
        emit Window->SendWatch->PostSent(QDateTime::currentDateTimeUtc(), QUrl(thread),
                                         QVariantList{subject.toUtf8(), forum.toUtf8()});
    }
    QString CopiedRecord() const
    {
        Window->actCopyPostingRecord->trigger();
        return QGuiApplication::clipboard()->text();
    }

    TTempAppDir Dir;
    std::unique_ptr<TfrmMain> Window;
};

// Post, add "!" to the subject: the marks stay, naming the subject they were sent under; a post
// under the new subject adds to them; another message loaded, the marks follow it.
TEST_F(PostingRecord, MarksStayWithTheMessageThroughAnEditOfItsSubject)
{
    Load(0);
    ASSERT_TRUE(Mark(0).Marked);
    Window->edtSubject->setText(QStringLiteral("Hello!"));
    EXPECT_TRUE(Mark(0).Marked);
    EXPECT_TRUE(Mark(0).Hint.contains(QStringLiteral("as \"Hello\""))) << Mark(0).Hint.toStdString();
    EXPECT_FALSE(Mark(1).Marked);
    EXPECT_EQ(Mark(1).Hint, QStringLiteral("Not yet posted"));
    EXPECT_TRUE(CopiedRecord().endsWith(QStringLiteral("\nNot yet posted:\nhttp://b.example/\n")));

    // Sent under the edited subject to both forums: a's tip shows both subjects.
    Send(QStringLiteral("Hello!"), QStringLiteral("http://ann:pw1@a.example/"),
         QStringLiteral("http://ann:pw1@a.example/t/2"));
    Send(QStringLiteral("Hello!"), QStringLiteral("http://bob:pw2@b.example/"),
         QStringLiteral("http://b.example/t/9"));
    EXPECT_TRUE(Mark(1).Marked);
    EXPECT_EQ(Mark(0).Hint.count(QStringLiteral("Thread: ")), 2);
    EXPECT_TRUE(Mark(0).Hint.contains(QStringLiteral("as \"Hello\"")));
    EXPECT_TRUE(Mark(0).Hint.contains(QStringLiteral("http://a.example/t/2")));
    const QByteArray record = Dir.Read(QStringLiteral("Posts.dat"));
    EXPECT_FALSE(record.contains("pw")) << record.toStdString();

    const QString copied = CopiedRecord();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Hello! (also sent as \"Hello\")\n")))
        << copied.toStdString();
    EXPECT_EQ(copied.count(QChar(0x2014)), 6); // three posts, "forum — thread — time"
    EXPECT_FALSE(copied.contains(QStringLiteral("pw"))) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QStringLiteral("Not yet posted")));

    Load(1);
    EXPECT_FALSE(Mark(0).Marked);
    EXPECT_FALSE(Mark(1).Marked);
    EXPECT_EQ(Mark(0).Hint, QStringLiteral("Not yet posted"));
    Window->edtSubject->setText(QStringLiteral("Hello"));
    EXPECT_TRUE(Mark(0).Marked) << "the subject in the edit has its own marks";
    Window->edtSubject->clear();
    Window->memBody->clear();
    EXPECT_FALSE(Mark(0).Marked);
    EXPECT_TRUE(Mark(0).Hint.isEmpty());
}

// A page's address of 1.5 MB with a right-to-left override: recorded as the forum's origin, and one
// already in the record hovers and copies at once, escaped.
TEST_F(PostingRecord, AHugeAddressIsBoundedAndShownAtOnce)
{
    const QByteArray huge = "http://a.example/t/" + QByteArray(1'500'000, 'x') + "\xe2\x80\xae" + "gpj.exe";
    Dir.Write(QStringLiteral("Posts.dat"),
              "Subject^ForumURL^SentAt^ThreadURL^\r\nHello^http://a.example/^2026-12-10T10:00:00Z^" + huge +
                  "^\r\n");
    Window = std::make_unique<TfrmMain>(Dir.Path());
    Window->show();
    Load(0);
    Send(QStringLiteral("Hello"), QStringLiteral("http://bob:pw2@b.example/"), QString::fromUtf8(huge));
    EXPECT_TRUE(Dir.Read(QStringLiteral("Posts.dat"))
                    .endsWith("Hello^http://b.example/^" + Window->Posts->RecordAt(1).SentAt +
                              "^http://b.example^\r\n"));

    QListWidget& list = *Window->lvwForums;
    const QRect row = list.visualItemRect(list.item(0));
    QHelpEvent hover(QEvent::ToolTip, row.center(), list.viewport()->mapToGlobal(row.center()));
    QCoreApplication::sendEvent(list.viewport(), &hover);
    const QString hint = Mark(0).Hint;
    const QString copied = CopiedRecord();
    EXPECT_LT(hint.size(), 2 * MaxShownAddress);
    EXPECT_FALSE(HoldsHidden(QString(hint).remove(QLatin1Char('\n')))); // its lines apart
    EXPECT_TRUE(hint.contains(QStringLiteral("%E2%80%AEgpj.exe")));
    EXPECT_FALSE(HoldsHidden(QString(copied).remove(QLatin1Char('\n'))));
    EXPECT_LT(copied.size(), 3 * MaxRecordedAddress);
}

} // namespace
