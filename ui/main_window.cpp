#include "ui/main_window.h"

// project
#include "core/version.h"
#include "messages/failure_text.h"
#include "messages/refusal_text.h"
#include "ui/game_folders.h"
#include "ui/generals_page.h"
#include "ui/paths.h"
#include "ui/roster_pages.h"
#include "ui/user_dialogs.h"
#include "ui/value_box.h"
#include "ui/window_placement.h"
#include "write/limits.h"
#include "write/other_values.h"

// generated from main_window.ui
#include "ui_main_window.h"

// Qt
#include <QKeySequence>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>

// std
#include <array>

namespace korvanth {

MainWindow::MainWindow(UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::MainWindow>()), dialogs_(dialogs)
{
    ui_->setupUi(this);
    setWindowTitle(QStringLiteral("Korvanth-存档修改器") +
                   QString::fromUtf8(kVersion.data(), static_cast<qsizetype>(kVersion.size())));

    generals_ = std::make_unique<GeneralsPage>(pageContext());
    rosters_ = std::make_unique<RosterPages>(pageContext());
    widenSkillPool();
    setUpOtherPage();
    setUpShortcuts();

    connect(ui_->打开存档_按钮, &QPushButton::clicked, this, &MainWindow::openSave);
    connect(ui_->选择游戏文件夹_按钮, &QPushButton::clicked, this, &MainWindow::chooseGameFolder);
    connect(ui_->选择夹1, &QTabWidget::currentChanged, this, &MainWindow::reloadSave);

    const QScreen* screen = this->screen();
    placeOnScreen(likelyFrame(screen ? screen->devicePixelRatio() : 1.0));
}

MainWindow::~MainWindow() = default;

void MainWindow::showStatus(const QString& message)
{
    ui_->状态栏->showMessage(message);
}

// ---- Size and place -------------------------------------------------------------------

void MainWindow::placeOnScreen(const QMargins& frame)
{
    const QScreen* screen = this->screen();
    if (!screen) {
        return;
    }
    const WindowPlacement placement = placeWindow(screen->availableGeometry(), frame);
    setMinimumSize(placement.minimum);
    resize(placement.size);
    move(placement.framePosition);
}

// The window was placed for a frame the desktop had yet to draw; once it is drawn, a
// window that does not fit is placed again for the real frame.
void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!fittedOnScreen_) {
        fittedOnScreen_ = true;
        QTimer::singleShot(0, this, &MainWindow::fitFrameOnScreen);
    }
}

void MainWindow::fitFrameOnScreen()
{
    const QScreen* screen = this->screen();
    const QRect frame = frameGeometry();
    if (!screen || screen->availableGeometry().contains(frame)) {
        return;
    }
    const QRect inner = geometry();
    placeOnScreen(QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom()));
}

// ---- Keys -------------------------------------------------------------------------------

void MainWindow::setUpShortcuts()
{
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, ui_->打开存档_按钮, &QPushButton::click);
    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, &MainWindow::saveShownPage);
}

// Page 说明 has nothing to save.
void MainWindow::saveShownPage()
{
    QPushButton* const saveButtons[] = {ui_->武将属性保存_按钮, ui_->队伍保存_按钮, ui_->编成所武将保存_按钮,
                                        ui_->其他保存_按钮, nullptr};
    const int page = ui_->选择夹1->currentIndex();
    if (page < 0 || page >= static_cast<int>(std::size(saveButtons))) {
        return;
    }
    QPushButton* button = saveButtons[page];
    if (button && button->isEnabled()) {
        button->click();
    }
}

PageContext MainWindow::pageContext()
{
    return PageContext{
        .ui = *ui_,
        .state = state_,
        .window = *this,
        .commit = [this](const ImageChange& change, Change what) { return commitEdit(change, what); },
        .tell = [this](const QString& message) { dialogs_.showMessage(this, message); },
        .refuse = [this](const Refusal& refusal, PageContext::Voice voice) { reportRefusal(refusal, voice); },
        .status = [this](const QString& message) { showStatus(message); },
    };
}

// ---- Startup -------------------------------------------------------------------------

// The pool shows its longest name whole ("麒麟★夏侯墩〖将技〗 (466)") at the window's first size.
void MainWindow::widenSkillPool()
{
    QListWidget& pool = *ui_->技能池_列表框;
    const int scrollBar = pool.verticalScrollBar()->sizeHint().width();
    pool.setMinimumWidth(pool.sizeHintForColumn(0) + 2 * pool.frameWidth() + scrollBar);
}

// ---- Opening and reloading -----------------------------------------------------------

void MainWindow::openSave()
{
    const auto file = dialogs_.chooseSaveFile(this);
    if (!file) {
        return;
    }
    const CatalogChoice names = chooseCatalog(*file, chosenGameFolder(*file));
    auto loaded = loadSave(*file, names.catalog);
    if (!loaded) {
        reportFailure(loaded.failure());
        return;
    }
    generals_->enableAttributeBoxes();
    ui_->选择游戏文件夹_按钮->setEnabled(true);
    showSave(std::move(loaded).value());
    showNamesSource(names);
}

// 选择游戏文件夹…: the open save is read again with the names of the folder chosen, which
// is remembered for the saves of its folder. A folder without readable game data changes
// nothing; the player is told why.
void MainWindow::chooseGameFolder()
{
    if (!state_.save) {
        return;
    }
    const std::filesystem::path savePath = state_.save->path;
    const auto folder = dialogs_.chooseGameFolder(this, savePath.parent_path());
    if (!folder) {
        return;
    }
    const CatalogChoice names = chooseCatalog(savePath, *folder);
    if (names.fallback) {
        reportFailure(*names.fallback);
        return;
    }
    rememberGameFolder(savePath, *folder);
    auto reloaded = loadSave(savePath, names.catalog);
    if (!reloaded) {
        reportFailure(reloaded.failure());
        return;
    }
    showSave(std::move(reloaded).value());
    showNamesSource(names);
}

void MainWindow::showNamesSource(const CatalogChoice& names)
{
    if (names.fallback) {
        showStatus(QString::fromStdString(builtInNamesText(*names.fallback)));
    } else {
        showStatus(QStringLiteral("名称取自游戏数据：") + toQString(names.catalog->folder()));
    }
}

// Every page change shows the file as it now is on disk; edits not saved are dropped.
// When the file can no longer be read, the last save read stays on show.
void MainWindow::reloadSave()
{
    if (!state_.save) {
        return;
    }
    auto reloaded = loadSave(state_.save->path, state_.save->catalog);
    if (!reloaded) {
        reportFailure(reloaded.failure());
        return;
    }
    showSave(std::move(reloaded).value());
}

// Writes a change to the open save and shows what the file then holds. On failure the
// file is as it was and the boxes keep what the player typed, unless the file changed
// behind the editor's back: then what it now holds is shown, to be edited afresh. A
// write that happened with something to add (it could not be read back) is told too.
bool MainWindow::commitEdit(const ImageChange& change, Change what)
{
    auto written = applyEdit(*state_.save, change, what);
    if (!written) {
        reportFailure(written.failure());
        if (written.failure().saveChangedOnDisk()) {
            reloadSave();
        }
        return false;
    }
    if (written->warning) {
        reportFailure(*written->warning);
    }
    showSave(std::move(written->save));
    return true;
}

void MainWindow::showSave(LoadedSave save)
{
    state_.save = std::move(save);
    const LoadedSave& shown = *state_.save;
    ui_->存档路径编辑框->setText(toQString(shown.path));
    generals_->show(shown);
    rosters_->show(shown);
    showOtherValues(shown.summary);
}

void MainWindow::reportFailure(const Failure& failure)
{
    dialogs_.showMessage(this, QString::fromStdString(failureText(failure)));
}

void MainWindow::reportRefusal(const Refusal& refusal, PageContext::Voice voice)
{
    const QString text = QString::fromStdString(refusalText(refusal));
    showStatus(text);
    const bool known = refusal.kind == RefusalKind::DuplicateSkill || refusal.kind == RefusalKind::DuplicateGeneral ||
                       refusal.kind == RefusalKind::RosterMissing;
    if (voice == PageContext::Voice::Aloud && known) {
        dialogs_.showMessage(this, text);
    }
}

// ---- Page 其他 -----------------------------------------------------------------------

void MainWindow::setUpOtherPage()
{
    struct ValueBox {
        QLineEdit* box;
        Bounds bounds;
        const char* what;
    };
    const std::array<ValueBox, 3> boxes{{
        {ui_->GOLD_编辑框, kGoldBounds, "金钱"},
        {ui_->练兵值_编辑框, kTrainingBounds, "练兵值"},
        {ui_->天赋_编辑框, kTalentBounds, "天赋数上限"},
    }};
    for (const ValueBox& value : boxes) {
        acceptDigitsOnly(*value.box);
        value.box->setToolTip(rangeTip(value.bounds));
        connect(value.box, &QLineEdit::textChanged, this, [this, value](const QString& text) {
            const QString clamped = clampedText(text, value.bounds);
            if (clamped != text) {
                const QSignalBlocker quiet(value.box);
                value.box->setText(clamped);
                showStatus(clampNotice(QString::fromUtf8(value.what), text, clamped, value.bounds));
            }
        });
    }
    connect(ui_->其他保存_按钮, &QPushButton::clicked, this, &MainWindow::saveOtherValues);
}

// A value the save lacks (or holds as anything but an integer) shows an empty box that
// cannot be typed into: there is nothing to write it to, and its tooltip says so.
void MainWindow::showOtherValues(const SaveSummary& summary)
{
    struct Shown {
        QLineEdit* box;
        std::optional<std::int64_t> value;
        Bounds bounds;
        SavePart part;
    };
    const std::array<Shown, 3> values{{
        {ui_->GOLD_编辑框, summary.gold, kGoldBounds, SavePart::Gold},
        {ui_->练兵值_编辑框, summary.training, kTrainingBounds, SavePart::Training},
        {ui_->天赋_编辑框, summary.talentLimit, kTalentBounds, SavePart::TalentLimit},
    }};
    for (const Shown& shown : values) {
        showValue(*shown.box, shown.value);
        shown.box->setEnabled(shown.value.has_value());
        shown.box->setToolTip(shown.value ? rangeTip(shown.bounds)
                                          : QString::fromStdString(unwritableValueText(shown.part)));
    }
}

void MainWindow::saveOtherValues()
{
    if (!state_.save) {
        return;
    }
    const OtherValues values{
        .gold = boxValue(*ui_->GOLD_编辑框),
        .training = boxValue(*ui_->练兵值_编辑框),
        .talentLimit = boxValue(*ui_->天赋_编辑框),
    };
    const auto write = [values](SaveImage& image) { return writeOtherValues(image, values); };
    commitEdit(write, Change::OtherValues);
}

}  // namespace korvanth
