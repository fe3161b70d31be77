#include "ui/main_window.h"

// project
#include "core/version.h"
#include "disk/commit.h"
#include "messages/difference_text.h"
#include "messages/failure_text.h"
#include "messages/refusal_text.h"
#include "ui/fonts.h"
#include "ui/game_folders.h"
#include "ui/generals_page.h"
#include "ui/inventory_page.h"
#include "ui/other_values_page.h"
#include "ui/pages.h"
#include "ui/paths.h"
#include "ui/roster_pages.h"
#include "ui/user_dialogs.h"
#include "ui/window_placement.h"

// generated from main_window.ui
#include "ui_main_window.h"

// Qt
#include <QCloseEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>

// std
#include <array>

namespace korvanth {

namespace {

// A page's tab, as the tab widget counts them: the pages' order is the tabs' order.
int tabIndex(WindowPage page)
{
    return static_cast<int>(page);
}

QString qtName(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// The status line's answer to a write.
QString writtenText(Change what, const std::optional<std::filesystem::path>& backup)
{
    if (what == Change::Unlock) {
        return backup ? QStringLiteral("已解锁剧情限定武将，备份：%1").arg(displayPath(*backup))
                      : QStringLiteral("没有剧情限定的武将，存档未改动");
    }
    return backup ? QStringLiteral("已保存，备份：%1").arg(displayPath(*backup))
                  : QStringLiteral("没有改动，存档未写入");
}

}  // namespace

MainWindow::MainWindow(UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::MainWindow>()), dialogs_(dialogs)
{
    // Before the controls exist: their sizes follow from the font.
    useWindowFonts();
    ui_->setupUi(this);
    title_ = QStringLiteral("Korvanth-存档修改器") +
             QString::fromUtf8(kVersion.data(), static_cast<qsizetype>(kVersion.size()));
    setWindowTitle(title_);
    for (int page = 0; page < ui_->选择夹1->count(); ++page) {
        pageNames_ << ui_->选择夹1->tabText(page);
    }

    generals_ = std::make_unique<GeneralsPage>(pageContext());
    rosters_ = std::make_unique<RosterPages>(pageContext());
    other_ = std::make_unique<OtherValuesPage>(pageContext());
    inventory_ = std::make_unique<InventoryPage>(pageContext());
    widenSkillPool();
    setUpShortcuts();

    connect(ui_->打开存档_按钮, &QPushButton::clicked, this, &MainWindow::openSave);
    connect(ui_->选择游戏文件夹_按钮, &QPushButton::clicked, this, &MainWindow::chooseGameFolder);
    connect(ui_->恢复备份_按钮, &QPushButton::clicked, this, &MainWindow::restoreBackup);
    connect(ui_->选择夹1, &QTabWidget::currentChanged, this, &MainWindow::changePage);

    const QScreen* screen = this->screen();
    placeOnScreen(likelyFrame(screen ? screen->devicePixelRatio() : 1.0));
}

MainWindow::~MainWindow() = default;

void MainWindow::showStatus(const QString& message)
{
    // What saving from the question about unsaved edits answered stays, before the answer
    // to the action that asked.
    QString said = message;
    if (!settled_.isEmpty()) {
        said = message.isEmpty() ? settled_ : settled_ + QStringLiteral("；") + message;
        settled_.clear();
    }
    ui_->状态栏->showMessage(said);
    ui_->状态栏->setToolTip(said);
    statusAnswersEdit_ = false;
}

// ---- Size and place -------------------------------------------------------------------

void MainWindow::placeOnScreen(const QMargins& frame)
{
    const QScreen* screen = this->screen();
    if (!screen) {
        return;
    }
    ensurePolished();  // the style's own margins count in what the layout needs
    frame_ = frame;
    const WindowPlacement placement = placeWindow(screen->availableGeometry(), frame, minimumSizeHint());
    setMinimumSize(placement.minimum);
    resize(placement.size);
    move(placement.framePosition);
}

bool MainWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest) {
        keepContentsWhole();
    }
    return handled;
}

void MainWindow::keepContentsWhole()
{
    const QScreen* screen = this->screen();
    if (!screen) {
        return;
    }
    const QSize minimum = placeWindow(screen->availableGeometry(), frame_, minimumSizeHint()).minimum;
    if (minimum != minimumSize()) {
        setMinimumSize(minimum);  // grows the window where it is smaller
    }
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

// Ctrl+S always answers: with nothing to save, or a save that cannot be written, it says so.
// Page 说明 has nothing to save.
void MainWindow::saveShownPage()
{
    if (!state_.save) {
        showStatus(QStringLiteral("没有打开的存档，无从保存：请先打开存档。"));
        return;
    }
    const int tab = ui_->选择夹1->currentIndex();
    const PageEntry* page =
        tab >= 0 && tab < static_cast<int>(kPages.size()) ? &kPages[static_cast<std::size_t>(tab)] : nullptr;
    QPushButton* button = page && page->editable() ? findChild<QPushButton*>(qtName(page->saveButton)) : nullptr;
    if (!button) {
        showStatus(QStringLiteral("这一页没有可保存的内容。"));
    } else if (!button->isEnabled()) {
        showStatus(unwritable_);
    } else {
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
        .status =
            [this](const QString& message) {
                showStatus(message);
                statusAnswersEdit_ = true;
            },
        .edited =
            [this] {
                if (statusAnswersEdit_) {
                    showStatus(QString());
                }
                markUnsavedEdits();
            },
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

// The file is chosen first: cancelling the dialog leaves the edits as they are.
void MainWindow::openSave()
{
    std::error_code ec;
    const std::filesystem::path startIn = state_.save ? std::filesystem::absolute(state_.save->path, ec).parent_path()
                                                      : lastSaveFolder().value_or(std::filesystem::path());
    if (const auto file = dialogs_.chooseSaveFile(this, startIn)) {
        openSaveFile(*file);
    }
}

void MainWindow::openSaveFile(const std::filesystem::path& file)
{
    const auto forgetSettled = qScopeGuard([this] { settled_.clear(); });
    if (!settleUnsavedEdits()) {
        return;
    }
    const CatalogChoice names = chooseCatalog(file, chosenGameFolder(file));
    auto loaded = loadSave(file, names.catalog);
    if (!loaded) {
        reportFailure(loaded.failure());
        return;
    }
    rememberSaveFolder(file);
    clearFilters();
    generals_->enableAttributeBoxes();
    ui_->选择游戏文件夹_按钮->setEnabled(true);
    showSave(std::move(loaded).value(), Reload::Opened);
    showReadStatus(names, true);
}

// Another save starts with every list whole: the filters of the last one are emptied. Every
// filter box of the window is named "…筛选_编辑框".
void MainWindow::clearFilters()
{
    static const QRegularExpression filterName(QStringLiteral("筛选_编辑框$"));
    for (QLineEdit* filter : findChildren<QLineEdit*>(filterName)) {
        filter->clear();
    }
}

std::vector<QPushButton*> MainWindow::saveButtons() const
{
    return {ui_->武将属性保存_按钮, ui_->队伍保存_按钮,     ui_->编成所武将保存_按钮, ui_->其他保存_按钮,
            ui_->背包保存_按钮,     ui_->解除武将锁定_按钮, ui_->恢复备份_按钮};
}

// Whether the open save can be written is checked each time it is shown: a save made
// read-only meanwhile is said before anything is typed for it.
void MainWindow::showWritability()
{
    const Status writable = checkSaveWritable(state_.save->path, state_.run.files());
    unwritable_ = writable ? QString() : QString::fromStdString(unwritableSaveText(writable.failure()));
    for (QPushButton* button : saveButtons()) {
        button->setEnabled(static_cast<bool>(writable));
        button->setToolTip(unwritable_);
    }
}

// 选择游戏文件夹…: the open save is read again with the names of the folder chosen, which
// is remembered for the saves of its folder, once the player has said what becomes of
// edits not yet saved. A folder without readable game data changes nothing; the player
// is told why.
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
    if (names.fallback || names.catalog->source() == data::Catalog::Source::BuiltIn) {
        // Not one name of the folder's game can be read: the folder is not taken.
        reportFailure(names.fallback ? *names.fallback : names.builtInFiles.front().reason);
        return;
    }
    const auto forgetSettled = qScopeGuard([this] { settled_.clear(); });
    if (!settleUnsavedEdits()) {
        return;
    }
    rememberGameFolder(savePath, *folder);
    auto reloaded = loadSave(savePath, names.catalog);
    if (!reloaded) {
        reportFailure(reloaded.failure());
        return;
    }
    showSave(std::move(reloaded).value(), Reload::Reread);
    showReadStatus(names, false);
}

// The status line once a save is read with the names chosen for it: the file (when newly
// opened) and where the names came from, and why the built-in ones stand in where they do
// (for every name, or for the files of the game's that could not be read).
void MainWindow::showReadStatus(const CatalogChoice& names, bool opened)
{
    QStringList said;
    if (opened) {
        said << QStringLiteral("已打开：%1").arg(displayPath(state_.save->path));
    }
    if (names.fallback) {
        said << QString::fromStdString(builtInNamesText(*names.fallback));
    } else if (names.catalog->source() == data::Catalog::Source::Game) {
        said << QStringLiteral("名称取自游戏数据：") + displayPath(names.catalog->folder());
    }
    for (const GameFileProblem& problem : names.builtInFiles) {
        said << QString::fromStdString(builtInFileText(problem));
    }
    for (const LeftOutEntry& entry : names.leftOut) {
        said << QString::fromStdString(leftOutEntryText(entry));
    }
    if (opened && !unwritable_.isEmpty()) {
        said << unwritable_;
    }
    showStatus(said.join(QStringLiteral("；")));
}

// Every page change shows the file as it now is on disk, once the player has said what
// becomes of edits not yet saved; 取消 stays on the page.
void MainWindow::changePage(int page)
{
    const auto forgetSettled = qScopeGuard([this] { settled_.clear(); });
    if (state_.save && !settleUnsavedEdits()) {
        const QSignalBlocker quiet(ui_->选择夹1);
        ui_->选择夹1->setCurrentIndex(shownPage_);
        return;
    }
    shownPage_ = page;
    reloadSave();
}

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
    showSave(std::move(reloaded).value(), Reload::Reread);
}

// Writes a change to the open save and shows what the file then holds. On failure the
// file is as it was and the boxes keep what the player typed, unless the file changed
// behind the editor's back: then what it now holds is shown, to be edited afresh. A
// write that happened with something to add (it could not be read back) is told too.
// 恢复备份…: the save's backups, newest first, with their times; the chosen one is put
// back once the player has said what becomes of edits not yet saved. The save as it is
// is backed up first, so that a restore can be undone the same way.
void MainWindow::restoreBackup()
{
    if (!state_.save) {
        return;
    }
    const std::filesystem::path savePath = state_.save->path;
    const auto backups = listBackups(savePath, state_.run.files());
    if (!backups) {
        reportFailure(backups.failure());
        return;
    }
    if (backups->empty()) {
        const QString text = QStringLiteral("这个存档还没有备份：编辑器在每次运行中第一次改动存档之前备份它。");
        showStatus(text);
        dialogs_.showMessage(this, text);
        return;
    }
    // What each backup would change: the save as it is on disk now against the backup.
    auto now = loadSave(savePath, state_.save->catalog);
    const LoadedSave& current = now ? *now : *state_.save;
    QStringList rows;
    QStringList differences;
    for (auto backup = backups->rbegin(); backup != backups->rend(); ++backup) {
        rows << QStringLiteral("%1    %2 字节").arg(QString::fromStdString(backup->time)).arg(backup->size);
        const auto old = loadSave(backup->path, current.catalog);
        differences << QString::fromStdString(old ? comparisonText(*current.catalog, diffSaves(current, *old))
                                                  : failureText(old.failure()));
    }
    const auto chosen = dialogs_.chooseBackup(this, rows, differences);
    const auto forgetSettled = qScopeGuard([this] { settled_.clear(); });
    if (!chosen || *chosen >= backups->size() || !settleUnsavedEdits()) {
        return;
    }
    const Backup& backup = (*backups)[backups->size() - 1 - *chosen];
    auto restored = korvanth::restoreBackup(savePath, backup.path, state_.save->catalog, state_.run);
    if (!restored) {
        reportFailure(restored.failure());
        return;
    }
    showSave(std::move(restored->edit.save), Reload::Opened);
    const QString time = QString::fromStdString(backup.time);
    showStatus(
        restored->edit.backup
            ? QStringLiteral("已恢复 %1 的备份；恢复前的存档已备份：%2").arg(time, displayPath(*restored->edit.backup))
            : QStringLiteral("%1 的备份与存档相同，存档未改动").arg(time));
    if (restored->edit.warning) {
        reportFailure(*restored->edit.warning);
    }
}

bool MainWindow::commitEdit(const ImageChange& change, Change what)
{
    auto written = applyEdit(*state_.save, change, what, state_.run);
    if (!written) {
        reportFailure(written.failure());
        if (written.failure().saveChangedOnDisk()) {
            reloadSave();
        }
        return false;
    }
    showSave(std::move(written->save), Reload::Reread, what);
    showStatus(writtenText(what, written->backup));
    if (written->warning) {
        reportFailure(*written->warning);
    }
    return true;
}

void MainWindow::showSave(LoadedSave save, Reload reload, Change written)
{
    // After a write, what the writing page shows is read afresh; the others keep their edits.
    const auto reloadOf = [reload, written](Change page) {
        if (written == Change::None) {
            return reload;
        }
        return written == page ? Reload::Reread : Reload::KeepEdits;
    };
    state_.save = std::move(save);
    const LoadedSave& shown = *state_.save;
    ui_->存档路径编辑框->setText(displayPath(shown.path));
    generals_->show(shown, reloadOf(Change::Generals));
    rosters_->show(shown, reloadOf(Change::Party), reloadOf(Change::Office));
    other_->show(shown.summary, reloadOf(Change::OtherValues));
    inventory_->show(shown, reloadOf(Change::Inventory));
    showWritability();
    markUnsavedEdits();
}

void MainWindow::reportFailure(const Failure& failure)
{
    const QString text = QString::fromStdString(failureText(failure));
    showStatus(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    dialogs_.showMessage(this, text);
}

void MainWindow::reportRefusal(const Refusal& refusal, PageContext::Voice voice)
{
    const QString text = QString::fromStdString(refusalText(refusal));
    showStatus(text);
    statusAnswersEdit_ = true;
    const bool known = refusal.kind == RefusalKind::DuplicateSkill || refusal.kind == RefusalKind::DuplicateGeneral ||
                       refusal.kind == RefusalKind::RosterMissing;
    if (voice == PageContext::Voice::Aloud && known) {
        dialogs_.showMessage(this, text);
    }
}

// ---- Unsaved edits ---------------------------------------------------------------------

// The one place that knows which editor stands behind a page: asked whether it holds
// edits, or told to write them. Page 说明 has neither.
bool MainWindow::onPage(WindowPage page, PageAction action) const
{
    const bool save = action == PageAction::Save;
    switch (page) {
    case WindowPage::Generals: return save ? generals_->save() : generals_->hasEdits();
    case WindowPage::Party: return save ? rosters_->save(RosterKind::Party) : rosters_->hasEdits(RosterKind::Party);
    case WindowPage::Office: return save ? rosters_->save(RosterKind::Office) : rosters_->hasEdits(RosterKind::Office);
    case WindowPage::Other: return save ? other_->save() : other_->hasEdits();
    case WindowPage::Inventory: return save ? inventory_->save() : inventory_->hasEdits();
    case WindowPage::Notes: break;
    }
    return false;
}

bool MainWindow::pageHasEdits(WindowPage page) const
{
    return onPage(page, PageAction::AskForEdits);
}

QStringList MainWindow::editedPageNames() const
{
    QStringList names;
    for (const PageEntry& entry : kPages) {
        if (pageHasEdits(entry.page)) {
            names << pageNames_[tabIndex(entry.page)];
        }
    }
    return names;
}

void MainWindow::markUnsavedEdits()
{
    bool any = false;
    for (const PageEntry& entry : kPages) {
        const bool edited = pageHasEdits(entry.page);
        any = any || edited;
        const int tab = tabIndex(entry.page);
        ui_->选择夹1->setTabText(tab, edited ? QStringLiteral("*") + pageNames_[tab] : pageNames_[tab]);
    }
    setWindowTitle(any ? QStringLiteral("*") + title_ : title_);
}

bool MainWindow::settleUnsavedEdits()
{
    const QStringList edited = editedPageNames();
    if (edited.isEmpty()) {
        return true;
    }
    const QString question =
        QStringLiteral("以下页面有未保存的修改：%1。\n要先保存吗？").arg(edited.join(QStringLiteral("、")));
    switch (dialogs_.askAboutUnsavedEdits(this, question)) {
    case UnsavedAnswer::Save: return saveEditedPages();
    case UnsavedAnswer::Discard: return true;
    case UnsavedAnswer::Cancel: break;
    }
    return false;
}

// Each write keeps the other pages' edits, so the pages are written one after another;
// the first that cannot be written stops the rest, and the player was told why. What the
// writes answered is kept for the action that asked (settled_).
bool MainWindow::saveEditedPages()
{
    QStringList answers;
    for (const PageEntry& entry : kPages) {
        if (!pageHasEdits(entry.page)) {
            continue;
        }
        if (!savePage(entry.page)) {
            return false;
        }
        const QString answer = ui_->状态栏->currentMessage();
        if (!answers.contains(answer)) {
            answers << answer;
        }
    }
    settled_ = answers.join(QStringLiteral("；"));
    return true;
}

bool MainWindow::savePage(WindowPage page)
{
    return onPage(page, PageAction::Save);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (state_.save && !settleUnsavedEdits()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace korvanth
