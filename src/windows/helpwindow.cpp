/*
 * Shows the user's guide, a Markdown file, in a text browser beside a contents list of its level-2
 * and level-3 headings. After loading, blocks marked non-breakable are made to wrap, then the
 * contents are listed. Picking a heading scrolls its block to the top of the text. An event filter
 * on the text's viewport rescales pictures to its width on each resize.
 */
#include "windows/helpwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QVBoxLayout>

namespace {
// Item role holding the block number of the heading an entry jumps to.
constexpr int BlockRole = Qt::UserRole;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QLatin1String(kName));
    setWindowTitle(tr("Quarvel Help"));
    m_contents = new QListWidget(this);
    m_contents->setObjectName(QStringLiteral("lstContents"));
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("txtGuide"));
    m_text->setOpenExternalLinks(true);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setLineWrapMode(QTextEdit::WidgetWidth);
    const QString path = guidePath();
    QFile guide(path);
    // guidePath is empty when no guide is found; then, or when the file cannot be opened, a
    // plain-text note is shown.
    if (!path.isEmpty() && guide.open(QIODevice::ReadOnly)) {
        // Relative picture paths in the guide are resolved from the guide's own folder.
        m_text->setSearchPaths({QFileInfo(path).absolutePath()});
        m_text->setMarkdown(QString::fromUtf8(guide.readAll()));
    } else {
        m_text->setPlainText(tr("The user's guide is not installed. It is docs/guide.md of Quarvel's sources, "
                                "installed as share/doc/quarvel/guide.md."));
    }
    // Lines of examples wrap as the text does.
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.nonBreakableLines()) {
            format.setNonBreakableLines(false);
            QTextCursor(block).setBlockFormat(format);
        }
    }
    listContents();

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_text);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // The contents as wide as their longest heading.
    m_contents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Widest entry, both frame edges, a vertical scroll bar's width, and half an "M" of slack.
    m_contents->setMinimumWidth(m_contents->sizeHintForColumn(0) + 2 * m_contents->frameWidth()
                                + m_contents->verticalScrollBar()->sizeHint().width() + em / 2);
    splitter->setSizes({m_contents->minimumWidth(), 70 * em});
    resize(m_contents->minimumWidth() + 70 * em, 40 * fontMetrics().height());
    connect(m_contents, &QListWidget::currentRowChanged, this, &HelpWindow::jumpTo);
    m_text->viewport()->installEventFilter(this);
}

void HelpWindow::listContents()
{
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        // Only levels 2 and 3 are listed; plain text has level 0 and gives an empty list.
        if (level < 2 || level > 3)
            continue;
        // Level 3 headings are indented four spaces, level 2 not at all.
        auto* item = new QListWidgetItem(QString(4 * (level - 2), QLatin1Char(' ')) + block.text(), m_contents);
        item->setData(BlockRole, block.blockNumber());
    }
}

void HelpWindow::jumpTo(int heading)
{
    const QListWidgetItem* item = m_contents->item(heading);
    if (!item)
        return;
    // The block is found again by number; fitPictures changes only character formats, so the
    // numbers stay valid.
    const QTextBlock block = m_text->document()->findBlockByNumber(item->data(BlockRole).toInt());
    // The heading at the top of the text.
    QTextCursor cursor(block);
    m_text->setTextCursor(cursor);
    // Scrolling to the block's top puts the heading at the top, not just somewhere in view.
    m_text->verticalScrollBar()->setValue(int(m_text->document()->documentLayout()->blockBoundingRect(block).top()));
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The text's own width, whatever changed it (the window, the splitter).
    if (watched == m_text->viewport() && event->type() == QEvent::Resize)
        fitPictures();
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::fitPictures()
{
    // The viewport less both document margins and 4 px; a 700 px viewport with 4 px margins leaves
    // 688.
    const int room = m_text->viewport()->width() - 2 * int(m_text->document()->documentMargin()) - 4;
    if (room <= 0)
        return;
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QImage picture = m_text->document()->resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
            if (picture.isNull())
                continue;
            // Pictures shrink to fit but never grow; a 1000 by 500 picture with 688 px of room
            // becomes 688 by 344.
            const int width = qMin(picture.width(), room);
            // Already at that width, so a resize that leaves the room unchanged reformats nothing.
            if (qRound(image.width()) == width)
                continue;
            image.setWidth(width);
            image.setHeight(qreal(picture.height()) * width / picture.width());
            QTextCursor cursor(m_text->document());
            // The new format is set over exactly the fragment that holds the picture.
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
}

QString HelpWindow::guidePath()
{
    // The installed copy beside the executable is tried first, then the source tree's; the first
    // existing file wins, and none gives an empty path.
    const QStringList places = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/quarvel/guide.md"),
        QStringLiteral(QUARVEL_SOURCE_DIR "/docs/guide.md"),
    };
    for (const QString& place : places)
        if (QFileInfo(place).isFile())
            return QDir::cleanPath(place);
    return QString();
}
