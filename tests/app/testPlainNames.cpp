// Names that come from users and peers (files, Drive folders, cameras, networks) are shown as they are: a name that
// looks like markup is never read as markup, in a label or in a tool tip.
#include "core/GlobalVariables.h"
#include "cameras/CameraItem.h"
#include "store/GlobalObjects.h"
#include "display/SplitView.h"
#include "library/LibraryItem.h"
#include "provisioning/APWizardLook.h"
#include "viewers/FilesFolderVC.h"
#include "viewers/ViewallVC.h"
#include "widgets/WidgetStyle.h"

#include <QFrame>
#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {
const QString kName = QStringLiteral("<b>x</b><img src=\"file:///etc/hostname\"> Room 4");

// What a person reads in a text shown the way Qt shows a label's or a tool tip's text.
QString whatIsRead(const QString& text, Qt::TextFormat format)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QString whatIsRead(const QLabel* label)
{
    return whatIsRead(label->text(), label->textFormat());
}

struct NameCase {
    const char* where;
    // Shows kName where the screen shows a name; returns what the user reads there.
    std::function<QString(QWidget& host)> show;
};
}

TEST(PlainNames, ANameThatLooksLikeMarkupIsShownAsItIs)
{
    const QList<NameCase> cases{
        {"camera card", [](QWidget& host) {
             auto* card = new CameraItem(&host);
             card->labelItem()->setText(kName);
             return whatIsRead(card->labelItem());
         }},
        {"library card", [](QWidget& host) {
             auto* card = new LibraryItem(GlobalObjects::shared(), &host);
             card->libraryItemLabel()->setText(kName);
             return whatIsRead(card->libraryItemLabel());
         }},
        {"tile", [](QWidget& host) {
             auto* tile = new SplitView(&host);
             tile->itemNameLabel->setText(kName);
             return whatIsRead(tile->itemNameLabel);
         }},
        {"folder view title", [](QWidget& host) {
             auto* folder = new FilesFolderVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags(), &host);
             folder->headerTitle()->setText(kName);
             return whatIsRead(folder->headerTitle());
         }},
        {"view-all title", [](QWidget& host) {
             auto* all = new ViewallVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags(), &host);
             all->headerlabel()->setText(kName);
             return whatIsRead(all->headerlabel());
         }},
        {"wizard message", [](QWidget& host) {
             auto* layout = new QVBoxLayout(&host);
             QFrame* panel = APWizardLook::addPanel(&host, layout, QStringLiteral("panel"));
             return whatIsRead(APWizardLook::addMessage(panel, kName, QStringLiteral("message")));
         }},
        {"tool tip", [](QWidget&) { return whatIsRead(WidgetStyle::plainToolTip(kName), Qt::AutoText); }},
    };
    for (const NameCase& c : cases) {
        QWidget host;
        EXPECT_EQ(c.show(host).toStdString(), kName.toStdString()) << c.where;
    }
    EXPECT_TRUE(WidgetStyle::plainToolTip(QString()).isEmpty()) << "no name, no tool tip";
}
