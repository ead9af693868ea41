/*
 * Implements the modal windows behind the application's commands, from the About box to the folder
 * settings, plus a folder picker that one of them uses. Controls carry a numeric id as their Qt
 * object name, and Child finds them again by that number, so the ids used when building and when
 * looking up must agree. The choice, preference and directory windows share one cycle: the caller
 * sets members after construction, showEvent copies them to the controls, and accept copies them
 * back. The tip and data-table windows read and write the shared settings store themselves.
 * Replaceable function objects at file scope can stand in for the memory, disk and folder queries.
 */
#include "app/ui/AppDialogs.h"

#include "app/AppCommands.h"
#include "app/VelkApp.h"
#include "controls/ui/HyperLink.h"
#include "controls/ui/IconButton.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"
#include "platform/ui/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <fstream>

using velk::FromQString;
using velk::LoadString;
using velk::SettingsStore;
using velk::ToQString;

namespace {

SettingsStore& Store() { return SettingsStore::Instance(); }

// Texts of these windows.
enum : int {
    IDS_RELEASE = 6,
    IDS_TIP_DID_YOU_KNOW = 155,
    IDS_TIP_NO_FILE = 156,
    IDS_TIP_READ_ERROR = 157,
    IDS_DISK_UNAVAILABLE = 1008,
    IDS_DISK_FREE = 1009,
    IDS_MATH_PRESENT = 1011,
    IDS_MEMORY_FREE = 1012,
    IDS_PRINTER_SITE_HOST = 24201,
    IDS_PRINTER_SITE_URL = 24202,
    IDS_PROGRAM_SITE_HOST = 24203,
    IDS_PROGRAM_SITE_URL = 24204,
    AFX_IDP_PARSE_INT = 61712,
    AFX_IDP_PARSE_INT_RANGE = 61714,
};

std::string TextOr(int id, const char* fallback)
{
    std::string t = LoadString(id);
    // An empty string counts as missing, so the fallback also covers a text that is present but
    // blank.
    return t.empty() ? fallback : t;
}

std::string ReleaseText()
{
    std::string r = LoadString(IDS_RELEASE);
    const size_t first = r.find_first_not_of(" \t\r\n");
    // The npos case needs its own branch: substr with npos as the start throws for a text that is
    // empty or all white space.
    return first == std::string::npos ? std::string() : r.substr(first);
}

QLabel* NumberedLabel(QWidget* parent, int id, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    // The object name is the id in decimal, which is what Child searches for; label 101 is named
    // "101".
    l->setObjectName(QString::number(id));
    return l;
}

QDialogButtonBox* OkCancel(QDialog* dlg, bool cancel = true)
{
    auto* box = new QDialogButtonBox(cancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok, dlg);
    // accept is virtual, so naming QDialog::accept here still runs an override such as
    // CPreferencesDlg::accept.
    QObject::connect(box, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return box;
}

template <class W>
W* Child(const QObject* parent, int id)
{
    // Searches nested children too. The result is null when no child has the name or the one that
    // has it is not a W.
    return parent->findChild<W*>(QString::number(id));
}

// While these are empty, the About box asks the operating system.
CAboutDlg::ByteCount g_memory;
CAboutDlg::ByteCount g_disk;

// "%02i- " and the text.
std::string Numbered(int n, const std::string& text) { return velk::FormatC("%02i- ", n) + text; }
// An item's text without its number prefix.
std::string WithoutPrefix(const QString& item)
{
    const std::string s = FromQString(item);
    // The prefix is four characters for numbers up to 99: "07- red" gives "red", and "07- " gives
    // an empty string.
    return s.size() > 4 ? s.substr(4) : std::string();
}
// The same key has two uses: in section "Tables", t03 holds the name of table 3, and the section
// called t03 holds its rows.
std::string TableKey(int n) { return velk::FormatC("t%02i", n); }
std::string RowKey(int n) { return velk::FormatC("s%02i", n); }

} // namespace

// ---------------------------------------------------------------- About box

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    setWindowTitle(QStringLiteral("About Velk"));
    auto* grid = new QGridLayout(this);
    m_icon = new velk::CIconButton(this);
    m_icon->setObjectName(QStringLiteral("1008"));
    grid->addWidget(m_icon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(new QLabel(QStringLiteral("VELK - 32 bit -meant for Corvane printers"), this), 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Rel"), this), 1, 1);
    grid->addWidget(NumberedLabel(this, 142), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Available Memory:"), this), 3, 1);
    grid->addWidget(NumberedLabel(this, 101), 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Math Co-processor:"), this), 4, 1);
    grid->addWidget(NumberedLabel(this, 106), 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("Disk Space:"), this), 5, 1);
    grid->addWidget(NumberedLabel(this, 107), 5, 2);
    m_link328 = new velk::CHyperLink(this);
    m_link328->setObjectName(QStringLiteral("328"));
    m_link328->SetControlId(328);
    m_link329 = new velk::CHyperLink(this);
    m_link329->setObjectName(QStringLiteral("329"));
    m_link329->SetControlId(329);
    for (velk::CHyperLink* l : {m_link328, m_link329})
        l->setMinimumSize(220, 18);
    grid->addWidget(m_link328, 6, 1, 1, 2);
    grid->addWidget(m_link329, 7, 1, 1, 2);
    QDialogButtonBox* buttons = OkCancel(this, false);
    grid->addWidget(buttons, 8, 0, 1, 3);
    // OK is the default button and has the focus when the box opens; Enter
    // on a link that has the focus follows the link
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
        // Default makes Enter press OK from elsewhere in the box, and the explicit focus keeps the
        // links, which also react to Enter, from being first.
        ok->setDefault(true);
        ok->setFocus(Qt::OtherFocusReason);
        setTabOrder(ok, m_link328);
        setTabOrder(m_link328, m_link329);
    }
    // Has to stay last: it looks up the labels built above and uses the results without a null
    // check.
    OnInitDialog();
}

void CAboutDlg::SetSystemFacts(ByteCount availableMemory, ByteCount freeDisk)
{
    // The constructor reads these, so they affect boxes created afterwards and not one that is
    // already open. Passing empty functions restores the system queries.
    g_memory = std::move(availableMemory);
    g_disk = std::move(freeDisk);
}

bool CAboutDlg::SystemAvailableMemory(uint64_t& bytes)
{
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t kb = 0;
    std::string unit;
    // A line looks like "MemAvailable: 2048000 kB", read as key and number; this one yields
    // 2048000 * 1024 = 2097152000 bytes. The loop ends at the first line that does not fit the
    // pattern, or at the end of the file.
    while (in >> key >> kb) {
        // Takes the rest of the line, unit included. Otherwise "kB" would be read as the next key
        // and the number after it would fail.
        std::getline(in, unit);
        if (key == "MemAvailable:") {
            bytes = kb * 1024;
            return true;
        }
    }
    return false;
}

bool CAboutDlg::SystemFreeDisk(uint64_t& bytes)
{
    struct statvfs st {};
    // Measures the file system that holds the current folder, not the one the program is installed
    // on.
    if (::statvfs(".", &st) != 0)
        return false;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Both are widened
    // first so that the product is computed in 64 bits.
    bytes = static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
    return true;
}

void CAboutDlg::OnInitDialog()
{
    m_link328->SetLinkText(TextOr(IDS_PRINTER_SITE_HOST, "www.example.com"));
    m_link328->SetUrl(TextOr(IDS_PRINTER_SITE_URL, "https://www.example.com/"));
    m_link329->SetLinkText(TextOr(IDS_PROGRAM_SITE_HOST, "www.example.org"));
    m_link329->SetUrl(TextOr(IDS_PROGRAM_SITE_URL, "https://www.example.org/"));
    m_icon->SizeToIcon();
    uint64_t memory = 0;
    // A failed memory query is shown as 0, whereas the disk line below switches to a text of its
    // own.
    const bool hasMemory = g_memory ? g_memory(memory) : SystemAvailableMemory(memory);
    // The placeholder takes kilobytes: 8388608 bytes are shown as 8192.
    Child<QLabel>(this, 101)->setText(
        ToQString(FillUnsignedPlaceholder(LoadString(IDS_MEMORY_FREE), hasMemory ? memory / 1024 : 0)));
    Child<QLabel>(this, 106)->setText(ToQString(LoadString(IDS_MATH_PRESENT)));
    uint64_t disk = 0;
    const bool hasDisk = g_disk ? g_disk(disk) : SystemFreeDisk(disk);
    Child<QLabel>(this, 107)->setText(ToQString(
        hasDisk ? FillUnsignedPlaceholder(LoadString(IDS_DISK_FREE), disk / 1024) : LoadString(IDS_DISK_UNAVAILABLE)));
    Child<QLabel>(this, 142)->setText(ToQString(ReleaseText()));
}

QString CAboutDlg::ItemText(int control) const
{
    const QLabel* l = Child<QLabel>(this, control);
    // An id without a QLabel gives an empty text instead of an error.
    return l ? l->text() : QString();
}

// ---------------------------------------------------------------- Tip of the Day

namespace {
constexpr const char* kTipsFile = "tips.txt";

// A line that is passed over.
bool IsSkippedLine(const std::string& line)
{
    // The empty test guards line[0]. Blank lines arrive from ReadLine as a lone LF, and a line
    // starting with a semicolon, space or tab is not a tip.
    return line.empty() || line[0] == '\t' || line[0] == '\n' || line[0] == ' ' || line[0] == ';';
}

// One whole line with its LF (a CR before it dropped); false at the end of
// the file with nothing read.
bool ReadLine(FILE* f, std::string& line)
{
    line.clear();
    // An int, not a char, so that EOF stays distinct from the byte 0xFF.
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    // "Tip" followed by CR LF has size 5; erasing one character at index 3 leaves "Tip" and the
    // LF.
    if (line.size() >= 2 && line[line.size() - 1] == '\n' && line[line.size() - 2] == '\r')
        line.erase(line.size() - 2, 1);
    // A last line without LF still counts as read; only an end of file with no bytes before it
    // returns false.
    return !line.empty();
}

std::string FileTimeText(FILE* f)
{
    struct stat st {};
    // Asks the open handle rather than the path, so the time belongs to the very file the tips are
    // read from.
    if (::fstat(::fileno(f), &st) != 0)
        return "";
    const std::time_t t = st.st_mtime;
    char buf[64] = {};
    std::tm tm{};
    ::localtime_r(&t, &tm);
    std::strftime(buf, sizeof buf, "%a %b %e %H:%M:%S %Y", &tm);   // the C library's time text
    std::string s = buf;
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    return s;
}

// Bitmap 147: a light bulb, 40 x 53 pixels.
void DrawTipBitmap(QPainter& p, QPoint at)
{
    // The saved state keeps the shift, pen and brush of the drawing away from the title that
    // paintEvent draws afterwards.
    p.save();
    p.translate(at);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 255, 128));
    p.drawEllipse(QRectF(5, 3, 30, 30));
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(QRectF(13, 33, 14, 12));
    p.drawLine(QPointF(13, 37), QPointF(27, 37));
    p.drawLine(QPointF(13, 41), QPointF(27, 41));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(16, 45, 8, 5));
    p.restore();
}
} // namespace

std::string CTipDlg::TipsFilePath()
{
    // A tips file in the current folder takes precedence over the one beside the program.
    if (velk::FileExists(kTipsFile))
        return kTipsFile;
    return velk::JoinPath(velk::ProgramFolder(), kTipsFile);
}

CTipDlg::CTipDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("150"));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    // The stored value is inverted: 0 or a missing entry means that tips are shown, so they appear
    // until the user turns them off.
    m_bStartup = Store().GetInt("Tip", "StartUp", 0) == 0 ? 1 : 0;
    long position = Store().GetInt("Tip", "FilePos", 0);
    // The file stays open as long as the dialog lives, because Next Tip continues reading from it;
    // the destructor closes it.
    m_pTipFile = std::fopen(TipsFilePath().c_str(), "rb");
    if (!m_pTipFile) {
        m_strTip = LoadString(IDS_TIP_NO_FILE);
    } else {
        const std::string stamp = FileTimeText(m_pTipFile);
        // A different stamp means the file was changed, and the old offset could then point into
        // the middle of a line. Reading restarts at the beginning.
        if (stamp != Store().GetString("Tip", "TimeStamp", "")) {
            Store().WriteString("Tip", "TimeStamp", stamp);
            position = 0;
        }
        // A negative or unreachable position gives a message and no tip, but the dialog is still
        // built, and Next Tip stays enabled because the file is open.
        if (position < 0 || std::fseek(m_pTipFile, position, SEEK_SET) != 0)
            velk::MessageBoxId(IDS_TIP_READ_ERROR, velk::MB_OK);
        else
            GetNextTipString(m_strTip);
    }

    auto* layout = new QVBoxLayout(this);
    m_frame = new QWidget(this);
    m_frame->setMinimumSize(380, 160);
    auto* inner = new QVBoxLayout(m_frame);
    // The left and top margins keep the tip clear of the 40 x 53 bulb and the title, which
    // paintEvent draws directly on the dialog.
    inner->setContentsMargins(50, 60, 10, 10);
    m_tipText = NumberedLabel(m_frame, 1004);
    m_tipText->setWordWrap(true);
    m_tipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_tipText->setAutoFillBackground(true);
    QPalette pal = m_tipText->palette();
    // White to match the rectangle that paintEvent fills behind the label.
    pal.setColor(QPalette::Window, Qt::white);
    m_tipText->setPalette(pal);
    inner->addWidget(m_tipText, 1);
    layout->addWidget(m_frame, 1);
    auto* row = new QHBoxLayout;
    m_startupBox = new QCheckBox(QStringLiteral("&Show tips on startup"), this);
    m_startupBox->setObjectName(QStringLiteral("1001"));
    row->addWidget(m_startupBox);
    row->addStretch(1);
    m_next = new QPushButton(QStringLiteral("&Next Tip"), this);
    m_next->setObjectName(QStringLiteral("1002"));
    m_next->setEnabled(m_pTipFile != nullptr);
    connect(m_next, &QPushButton::clicked, this, &CTipDlg::OnNextTip);
    row->addWidget(m_next);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CTipDlg::accept);
    row->addWidget(ok);
    layout->addLayout(row);
    // Needs both the check box and the text label, so it follows their creation.
    Exchange(false);
}

CTipDlg::~CTipDlg()
{
    if (m_pTipFile) {
        // Runs however the dialog was closed. After a tip has been read, the file position is the
        // start of the following line, so the next opening goes on with the next tip.
        Store().WriteInt("Tip", "FilePos", static_cast<int>(std::ftell(m_pTipFile)));
        std::fclose(m_pTipFile);
        m_pTipFile = nullptr;
    }
}

void CTipDlg::GetNextTipString(std::string& tip)
{
    tip.clear();
    if (!m_pTipFile)
        return;
    std::string line;
    // A file without a tip line stops after its second end (one full pass).
    int ends = 0;
    for (;;) {
        if (!ReadLine(m_pTipFile, line)) {
            // The first end of file rewinds, which makes the tips repeat in a circle. Starting
            // mid-file, the rest is read, then the file from the top; a second end proves that it
            // holds no tip, and tip stays empty.
            if (++ends > 1 || std::fseek(m_pTipFile, 0, SEEK_SET) != 0) {
                // With ends still at 1, the only way into this block is a failed seek, so the
                // message is kept for that case; a file without tips returns silently.
                if (ends <= 1)
                    velk::MessageBoxId(IDS_TIP_READ_ERROR, velk::MB_OK);
                return;
            }
            // fseek clears the end-of-file mark but not the error mark; this clears both before
            // reading goes on.
            std::clearerr(m_pTipFile);
            continue;
        }
        if (!IsSkippedLine(line)) {
            // The line keeps its LF; Exchange removes it from the copy that it displays.
            tip = line;
            return;
        }
    }
}

void CTipDlg::Exchange(bool save)
{
    // save true goes from the check box to the member, false from the members to the controls. The
    // tip text is only ever shown, so it has no way back.
    if (save) {
        m_bStartup = m_startupBox->isChecked() ? 1 : 0;
    } else {
        m_startupBox->setChecked(m_bStartup != 0);
        std::string shown = m_strTip;
        while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
            shown.pop_back();
        m_tipText->setText(ToQString(shown));
    }
}

void CTipDlg::OnNextTip()
{
    GetNextTipString(m_strTip);
    Exchange(false);
}

void CTipDlg::accept()
{
    Exchange(true);
    // Written inverted, to match how the constructor reads it. Only OK gets here, so closing the
    // window another way keeps the old choice.
    Store().WriteInt("Tip", "StartUp", m_bStartup ? 0 : 1);
    QDialog::accept();
}

void CTipDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    const QRect frame = m_frame->geometry();
    // The fill comes before the bulb and the title, which would otherwise be covered. Child
    // widgets paint after their parent, so the tip label appears on top of all this.
    p.fillRect(frame, Qt::white);
    DrawTipBitmap(p, frame.topLeft());
    const QString title = ToQString(LoadString(IDS_TIP_DID_YOU_KNOW));
    QFont f = font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    p.setFont(f);
    p.setPen(Qt::black);
    // The title starts 50 pixels in, the bulb's 40 plus a gap of 10, and its 53 pixels of height
    // centre it on the bulb.
    p.drawText(QRect(frame.left() + 40 + 10, frame.top(), frame.width() - 50, 53), Qt::AlignVCenter | Qt::TextSingleLine,
               title);
}

// ---------------------------------------------------------------- data tables

CTablesDlg::CTablesDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("152"));
    setWindowTitle(QStringLiteral("Data tables"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Tables:"), this), 0, 0);
    m_tables = new QListWidget(this);
    m_tables->setObjectName(QStringLiteral("191"));
    grid->addWidget(m_tables, 1, 0, 1, 2);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("193"));
    m_nameEdit->setMaxLength(20);
    grid->addWidget(m_nameEdit, 2, 0);
    auto* rename = new QPushButton(QStringLiteral("&Rename table"), this);
    rename->setObjectName(QStringLiteral("194"));
    grid->addWidget(rename, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Rows:"), this), 0, 2);
    m_rows = new QListWidget(this);
    m_rows->setObjectName(QStringLiteral("192"));
    grid->addWidget(m_rows, 1, 2, 1, 3);
    m_rowEdit = new QLineEdit(this);
    m_rowEdit->setObjectName(QStringLiteral("102"));
    m_rowEdit->setMaxLength(50);
    grid->addWidget(m_rowEdit, 2, 2);
    auto* set = new QPushButton(QStringLiteral("&Set row"), this);
    set->setObjectName(QStringLiteral("189"));
    grid->addWidget(set, 2, 3);
    auto* clear = new QPushButton(QStringLiteral("&Clear row"), this);
    clear->setObjectName(QStringLiteral("188"));
    grid->addWidget(clear, 2, 4);
    // There is no Cancel because Rename, Set row and Clear row have already stored their changes.
    grid->addWidget(OkCancel(this, false), 3, 0, 1, 5);
    connect(rename, &QPushButton::clicked, this, &CTablesDlg::OnRenameTable);
    connect(set, &QPushButton::clicked, this, &CTablesDlg::OnSetRow);
    connect(clear, &QPushButton::clicked, this, &CTablesDlg::OnClearRow);
    // The lambda drops the clicked item that the signal carries; the handler uses the list's
    // current item.
    connect(m_rows, &QListWidget::itemDoubleClicked, this, [this] { OnDblClkRows(); });
    connect(m_tables, &QListWidget::itemDoubleClicked, this, [this] { OnDblClkTables(); });
}

void CTablesDlg::showEvent(QShowEvent* event)
{
    // Filling waits for the first showing because the caller sets m_nTable after construction. The
    // flag keeps a later showing from reloading the lists and losing the selection.
    if (!m_initialised) {
        m_initialised = true;
        FillTables();
        FillRows();
    }
    QDialog::showEvent(event);
}

void CTablesDlg::UpdateData(bool save)
{
    if (save) {
        // Cuts to the same limits as the edit fields, but counted in bytes of the converted text
        // rather than in characters.
        m_strTableName = FromQString(m_nameEdit->text()).substr(0, 20);
        m_strRow = FromQString(m_rowEdit->text()).substr(0, 50);
    } else {
        m_nameEdit->setText(ToQString(m_strTableName));
        m_rowEdit->setText(ToQString(m_strRow));
    }
}

void CTablesDlg::FillTables()
{
    // A table number outside the range falls back to table 0, so the keys and the selection below
    // are valid.
    if (m_nTable < 0 || m_nTable >= kDataTableCount)
        m_nTable = 0;
    m_tables->clear();
    for (int i = 0; i < kDataTableCount; ++i)
        m_tables->addItem(ToQString(Numbered(i, Store().GetString("Tables", TableKey(i), ""))));
    m_strTableName = Store().GetString("Tables", TableKey(m_nTable), "");
    m_nameEdit->setText(ToQString(m_strTableName));
    // Clearing the list dropped its selection, so it is set again from m_nTable.
    m_tables->setCurrentRow(m_nTable);
}

void CTablesDlg::FillRows()
{
    m_rows->clear();
    const std::string section = TableKey(m_nTable);
    // A table has as many rows as there are tables; both loops use kDataTableCount. A row never
    // stored is listed with just its number.
    for (int i = 0; i < kDataTableCount; ++i)
        m_rows->addItem(ToQString(Numbered(i, Store().GetString(section, RowKey(i), ""))));
    // Selecting the first row gives Set row and Clear row a target straight away.
    m_rows->setCurrentRow(0);
}

void CTablesDlg::SaveRows()
{
    // currentRow is -1 with nothing selected, and m_nTable then keeps its value.
    if (m_tables->currentRow() >= 0)
        m_nTable = m_tables->currentRow();
    const std::string section = TableKey(m_nTable);
    // The batch object lives until the function returns and so spans the whole run of row writes.
    SettingsStore::Batch batch;
    // The list itself is the source: all its rows are written back, not just the edited one, with
    // the number prefix removed. "07- red" is stored as "red" under s07.
    for (int i = 0; i < m_rows->count(); ++i)
        Store().WriteString(section, RowKey(i), WithoutPrefix(m_rows->item(i)->text()));
}

void CTablesDlg::OnSetRow()
{
    UpdateData(true);
    const int row = m_rows->currentRow();
    // Without a selected row there is no item to change, and item(-1) would be null.
    if (row < 0)
        return;
    // The list entry is updated before SaveRows, which takes its values from the list and not from
    // m_strRow.
    m_rows->item(row)->setText(ToQString(Numbered(row, m_strRow)));
    m_rows->setCurrentRow(row);
    SaveRows();
}

void CTablesDlg::OnClearRow()
{
    const int row = m_rows->currentRow();
    if (row < 0)
        return;
    // Leaves only the prefix, "07- ", which SaveRows turns into an empty value; the row's key
    // remains in the store.
    m_rows->item(row)->setText(ToQString(Numbered(row, "")));
    SaveRows();
}

void CTablesDlg::OnRenameTable()
{
    UpdateData(true);
    if (m_tables->currentRow() >= 0)
        m_nTable = m_tables->currentRow();
    Store().WriteString("Tables", TableKey(m_nTable), m_strTableName);
    // Reloads the names from the store, so the list shows the new name, and selects the same table
    // again.
    FillTables();
}

void CTablesDlg::OnDblClkRows()
{
    // Brings the row into the edit field for changing; nothing is stored until Set row is pressed.
    if (QListWidgetItem* item = m_rows->currentItem())
        m_strRow = WithoutPrefix(item->text());
    m_rowEdit->setText(ToQString(m_strRow));
}

void CTablesDlg::OnDblClkTables()
{
    if (m_tables->currentRow() < 0)
        return;
    m_nTable = m_tables->currentRow();
    m_strTableName = Store().GetString("Tables", TableKey(m_nTable), "");
    // Double-clicking a table also makes it the active one, stored as two digits such as "03".
    Store().WriteString("ActiveTable", "DataTable", velk::FormatC("%02i", m_nTable));
    FillRows();
    // Shows the table name just read, along with the current m_strRow in the row field.
    UpdateData(false);
}

// ---------------------------------------------------------------- folder picker

namespace {
FolderChooser g_folderChooser;
}

void SetFolderChooser(FolderChooser chooser) { g_folderChooser = std::move(chooser); }

bool BrowseForFolder(QWidget* owner, const char* startFolder, char* buffer, int length)
{
    // A buffer below 260 bytes is refused outright, before any window opens.
    if (!buffer || length < 260)
        return false;
    std::string start = startFolder ? std::string(startFolder).substr(0, 518) : std::string();
    // A null or empty start folder is replaced by the current folder; if that cannot be read
    // either, start stays empty.
    if (start.empty()) {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd))
            start = cwd;
    }
    std::string chosen;
    if (g_folderChooser) {
        // An empty string stands for Cancel, from the chooser as well as from the Qt dialog.
        chosen = g_folderChooser(owner, start);
    } else {
        const QString dir = QFileDialog::getExistingDirectory(owner, QString(), QFile::decodeName(start.c_str()),
                                                              QFileDialog::ShowDirsOnly);
        chosen = QFile::encodeName(dir).toStdString();
    }
    // a folder whose path does not fit would become another folder's name
    if (chosen.empty() || chosen.size() > static_cast<size_t>(length - 1))
        return false;
    // The zero fill supplies the terminator: the test above leaves at least one byte free, so a
    // 518-byte buffer takes paths of up to 517 bytes.
    std::memset(buffer, 0, static_cast<size_t>(length));
    std::memcpy(buffer, chosen.data(), chosen.size());
    return true;
}

// ---------------------------------------------------------------- Print All, Download

CRadioChoiceDlg::CRadioChoiceDlg(QWidget* parent, int id, const char* caption,
                                 std::initializer_list<const char*> choices, int& value)
    : QDialog(parent), m_value(value)
{
    // The value is a reference to a member of the derived class, which is not yet initialised
    // while this constructor runs. It may be bound here but not read; showEvent is the first to
    // use it.
    setObjectName(QString::number(id));
    setWindowTitle(QString::fromLatin1(caption));
    auto* layout = new QVBoxLayout(this);
    m_group = new QButtonGroup(this);
    int n = 0;
    for (const char* t : choices) {
        auto* r = new QRadioButton(QString::fromLatin1(t), this);
        // The button names count from 120 and the group ids from 0, so the second choice is named
        // "121" and has the value 1. The increment comes after the name for that reason.
        r->setObjectName(QString::number(120 + n));
        m_group->addButton(r, n++);
        layout->addWidget(r);
    }
    layout->addWidget(OkCancel(this));
}

void CRadioChoiceDlg::showEvent(QShowEvent* event)
{
    // A value that matches no button gives null, and no button is preselected.
    if (QAbstractButton* b = m_group->button(m_value))
        b->setChecked(true);
    QDialog::showEvent(event);
}

void CRadioChoiceDlg::accept()
{
    // The group id equals the position in the choices list; it is -1 if nothing is checked. Cancel
    // skips this, so the caller's value stays.
    m_value = m_group->checkedId();
    QDialog::accept();
}

// The order of the texts fixes the meaning of m_nOrder, which OnPrintAll hands to its hook: 0 is
// sequential, 1 is alternate. Reordering them would change what is printed.
CPrintAllDlg::CPrintAllDlg(QWidget* parent)
    : CRadioChoiceDlg(parent, 516, "Print All", {"Sequential (AAA..BBB..CCC..)", "Alternate (ABCABCABC...)"}, m_nOrder)
{
}

// As with Print All, the position of a text is the value passed on in m_nWhat.
CDownloadAllDlg::CDownloadAllDlg(QWidget* parent)
    : CRadioChoiceDlg(parent, 526, "Download to printer", {"All opened formats", "Text and logos only"}, m_nWhat)
{
}

// ---------------------------------------------------------------- Preferences

namespace {
// Ties a control to the dialog member it edits, so one table drives both the layout and the
// transfer in UpdateData.
struct PrefControl {
    int id;
    const char* text;
    int CPreferencesDlg::*member;
    bool edit;
    // Inclusive limits, used only for edit fields; check boxes carry zeros.
    int low, high;
};
// The order gives both the rows on screen and the order of checking. A new entry needs an id not
// used elsewhere in the dialog, and OnPreferences must copy its member in and out.
const PrefControl kPrefControls[] = {
    {102, "Undo levels:", &CPreferencesDlg::m_nUndoLevels, true, 1, 1000},
    {353, "Grid", &CPreferencesDlg::m_bGrid, false, 0, 0},
    {103, "Grid size (dots)", &CPreferencesDlg::m_nGridStep, true, 1, 99},
    {354, "Number of copies required\nfor labels stored in KEYPAD", &CPreferencesDlg::m_bCopiesInKeypad, false, 0, 0},
    {356, "One opened label at a time", &CPreferencesDlg::m_bSingleDocument, false, 0, 0},
    {355, "Add comments to commands", &CPreferencesDlg::m_bComments, false, 0, 0},
    {357, "'Old style' printing mode", &CPreferencesDlg::m_bOldStylePrinting, false, 0, 0},
};

std::string FillRange(int low, int high)
{
    std::string t = TextOr(AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2.");
    // Replaces the first occurrence of each placeholder: with 1 and 99 the fallback reads "between
    // 1 and 99". A text that lacks one is left as it is there.
    for (auto [key, value] : {std::pair{"%1", low}, std::pair{"%2", high}})
        if (size_t p = t.find(key); p != std::string::npos)
            t.replace(p, 2, std::to_string(value));
    return t;
}
} // namespace

CPreferencesDlg::CPreferencesDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("171"));
    setWindowTitle(QStringLiteral("Preferences"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const PrefControl& c : kPrefControls) {
        if (c.edit) {
            grid->addWidget(new QLabel(QString::fromLatin1(c.text), this), row, 0);
            auto* e = new QLineEdit(this);
            e->setObjectName(QString::number(c.id));
            grid->addWidget(e, row, 1);
        } else {
            auto* b = new QCheckBox(QString::fromLatin1(c.text), this);
            b->setObjectName(QString::number(c.id));
            // A check box carries its own caption, so it spans the label column and the edit
            // column.
            grid->addWidget(b, row, 0, 1, 2);
        }
        ++row;
    }
    grid->addWidget(OkCancel(this), row, 0, 1, 2);
}

void CPreferencesDlg::showEvent(QShowEvent* event)
{
    // Done at showing time because the caller fills the members after the constructor has run.
    UpdateData(false);
    QDialog::showEvent(event);
}

bool CPreferencesDlg::UpdateData(bool save)
{
    // Saving stops at the first bad field, with the members before it already changed. That does
    // no harm, because the caller copies them only after an accepted dialog and the next OK reads
    // all fields again.
    for (const PrefControl& c : kPrefControls) {
        if (!c.edit) {
            auto* b = Child<QCheckBox>(this, c.id);
            if (save)
                this->*c.member = b->isChecked() ? 1 : 0;
            else
                b->setChecked(this->*c.member != 0);
            continue;
        }
        auto* e = Child<QLineEdit>(this, c.id);
        if (!save) {
            e->setText(QString::number(this->*c.member));
            continue;
        }
        int value = 0;
        // Text that is not an integer gets its own message; the focus returns to the field so that
        // it can be corrected.
        if (!velk::ParseInt32(FromQString(e->text()), value)) {
            velk::MessageBoxText(TextOr(AFX_IDP_PARSE_INT, "Please enter an integer."), velk::MB_OK | velk::MB_ICONERROR,
                                 AFX_IDP_PARSE_INT);
            e->setFocus();
            return false;
        }
        // Both limits are allowed values: for the undo levels 1 and 1000 pass, while 0 and 1001
        // bring up the range message.
        if (value < c.low || value > c.high) {
            velk::MessageBoxText(FillRange(c.low, c.high), velk::MB_OK | velk::MB_ICONERROR, AFX_IDP_PARSE_INT_RANGE);
            e->setFocus();
            e->selectAll();
            return false;
        }
        this->*c.member = value;
    }
    return true;
}

void CPreferencesDlg::accept()
{
    // A rejected field leaves the dialog open with what the user typed.
    if (UpdateData(true))
        QDialog::accept();
}

// ---------------------------------------------------------------- Default directories

namespace {
// Joins a folder member with the ids of its edit field and its browse button.
struct DirControl {
    std::string CDirectoriesDlg::*member;
    int edit, button;
    const char* label;
};
// In browse-folder order 1 to 6: labels, logos, output, database, keypad,
// configurations.
const DirControl kDirControls[] = {
    {&CDirectoriesDlg::m_strDirLabels, 102, 373, "Labels:"},
    {&CDirectoriesDlg::m_strDirLogos, 103, 374, "Logos:"},
    {&CDirectoriesDlg::m_strDirOutput, 105, 375, "File output:"},
    {&CDirectoriesDlg::m_strDirDatabase, 104, 376, "Database:"},
    {&CDirectoriesDlg::m_strDirKeypad, 106, 377, "Keypad archives:"},
    {&CDirectoriesDlg::m_strDirConfig, 107, 378, "Configurations:"},
};
// Must be at least 260, or BrowseForFolder refuses the buffer.
constexpr int kBrowseResultLength = 518;
} // namespace

CDirectoriesDlg::CDirectoriesDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("216"));
    setWindowTitle(QStringLiteral("Default directories"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const DirControl& c : kDirControls) {
        grid->addWidget(new QLabel(QString::fromLatin1(c.label), this), row, 0);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(c.edit));
        e->setMinimumWidth(300);
        grid->addWidget(e, row, 1);
        auto* b = new QPushButton(QStringLiteral("..."), this);
        b->setObjectName(QString::number(c.button));
        // Folder numbers start at 1. The lambda needs its own copy because row moves on before the
        // button is ever clicked.
        const int folder = row + 1;
        connect(b, &QPushButton::clicked, this, [this, folder] { OnBrowse(folder); });
        grid->addWidget(b, row, 2);
        ++row;
    }
    grid->addWidget(OkCancel(this), row, 0, 1, 3);
}

void CDirectoriesDlg::showEvent(QShowEvent* event)
{
    UpdateData(false);
    QDialog::showEvent(event);
}

void CDirectoriesDlg::UpdateData(bool save)
{
    for (const DirControl& c : kDirControls) {
        auto* e = Child<QLineEdit>(this, c.edit);
        // Paths are held in the file system's byte form and shown as Qt text, so the two
        // conversions must stay a matching pair.
        if (save)
            this->*c.member = QFile::encodeName(e->text()).toStdString();
        else
            e->setText(QFile::decodeName((this->*c.member).c_str()));
    }
}

void CDirectoriesDlg::OnBrowse(int folder)
{
    // Protects the table access below, which uses folder - 1 as the index into six entries.
    if (folder < 1 || folder > 6)
        return;
    // Takes over what is typed in all six fields first. The refresh after a successful choice
    // rewrites them from the members, and unsaved typing in the other five would be lost.
    UpdateData(true);
    // A reference, so the assignment below changes the dialog member itself.
    std::string& text = this->*kDirControls[folder - 1].member;
    char buffer[kBrowseResultLength] = {};
    // On Cancel neither the member nor the fields change.
    if (BrowseForFolder(this, text.c_str(), buffer, kBrowseResultLength)) {
        text = buffer;
        UpdateData(false);
    }
}

void CDirectoriesDlg::accept()
{
    // No field is checked here, so OK closes the dialog whatever was typed.
    UpdateData(true);
    QDialog::accept();
}
