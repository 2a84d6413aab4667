// CallTreeView: the tree of a run's calls (see the header).
#include "CallTreeView.h"

#include "CallRecord.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

CallTreeModel::CallTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

void CallTreeModel::SetRecord(const CallRecord* record)
{
    // The cached lists and the indexes hold call numbers of the old record, so the lists are
    // dropped inside the reset. endResetModel then emits modelReset, on which the view reports
    // that nothing is pointed at.
    beginResetModel();
    record_ = record;
    children_.clear();
    endResetModel();
}

// Asks the record once per call and keeps the answer, so a list stays as it was until Refresh
// lengthens it, even if the record has grown since. Needs a record: the callers test record_
// first. The reference outlives later insertions, since an unordered_map does not move its
// elements.
const std::vector<std::uint32_t>& CallTreeModel::ChildrenOf(std::uint32_t call) const
{
    auto found = children_.find(call);
    if (found == children_.end())
        found = children_.emplace(call, record_->Children(call)).first;
    return found->second;
}

void CallTreeModel::Refresh(bool running, int slowMotionDepth)
{
    running_ = running;
    slowMotionDepth_ = slowMotionDepth;
    if (!record_)
        return;
    // The nodes opened so far get the calls added under them; the rest is asked for when shown.
    std::vector<std::uint32_t> known;
    // The keys are copied first: IndexOf below can add an entry to children_, which may rehash the
    // map and invalidate the iterators of a loop over it.
    known.reserve(children_.size());
    for (const auto& [call, children] : children_)
        known.push_back(call);
    // A parent has a lower number than the calls under it, so sorting, unlike the map's own order,
    // announces its new rows before theirs.
    std::sort(known.begin(), known.end());
    for (const std::uint32_t call : known) {
        std::vector<std::uint32_t> now = record_->Children(call);
        std::vector<std::uint32_t>& had = children_[call];
        if (now.size() > had.size()) {
            const QModelIndex parent = IndexOf(call);
            // The view must hear of the rows before the list behind rowCount changes. With 3
            // children known and 5 now, rows 3 to 4 are announced; the first 3 keep their places
            // because calls are only added at the end.
            beginInsertRows(parent, static_cast<int>(had.size()), static_cast<int>(now.size()) - 1);
            had = std::move(now);
            endInsertRows();
        }
    }
}

// Finds the row by binary search among the siblings, which relies on their ascending numbers: call
// 4 among 1, 4 and 9 is row 1.
QModelIndex CallTreeModel::IndexOf(std::uint32_t call)
{
    if (!record_ || call >= record_->Size())
        return {};
    if (call == 0)
        return createIndex(0, 0, quintptr{0});
    const auto parent = static_cast<std::uint32_t>(record_->At(call).parent);
    const std::vector<std::uint32_t>& siblings = ChildrenOf(parent);
    const auto at = std::lower_bound(siblings.begin(), siblings.end(), call);
    // A call the record gained after the parent's list was fetched is not in it yet; it gets no
    // index until Refresh has announced its row.
    if (at == siblings.end() || *at != call)
        return {};
    return createIndex(static_cast<int>(at - siblings.begin()), 0, quintptr{call});
}

QModelIndex CallTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!record_ || column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row == 0 && record_->Size() > 0 ? createIndex(0, 0, quintptr{0}) : QModelIndex();
    const std::vector<std::uint32_t>& children = ChildrenOf(CallOf(parent));
    if (static_cast<std::size_t>(row) >= children.size())
        return {};
    // The call number travels in the index as its internal id, from which CallOf reads it back, so
    // no node objects are needed.
    return createIndex(row, 0, quintptr{children[static_cast<std::size_t>(row)]});
}

QModelIndex CallTreeModel::parent(const QModelIndex& child) const
{
    if (!record_ || !child.isValid() || CallOf(child) == 0)
        return {};
    return const_cast<CallTreeModel*>(this)->IndexOf(static_cast<std::uint32_t>(record_->At(CallOf(child)).parent));
}

int CallTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!record_)
        return 0;
    if (!parent.isValid())
        return record_->Size() > 0 ? 1 : 0;
    // A leaf is answered without fetching a list. Where a cached empty list is older than the
    // record, the count stays 0 until Refresh announces the new rows.
    if (!record_->HasChildren(CallOf(parent)))
        return 0;
    return static_cast<int>(ChildrenOf(CallOf(parent)).size());
}

int CallTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool CallTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return record_ && record_->Size() > 0;
    if (!record_)
        return false;
    const std::uint32_t call = CallOf(parent);
    if (record_->HasChildren(call))
        return true;
    // The view keeps this answer; noting the call as one without children yet lets Refresh
    // announce the calls it gains, so its branch mark appears.
    ChildrenOf(call);
    return false;
}

QVariant CallTreeModel::data(const QModelIndex& index, int role) const
{
    if (!record_ || !index.isValid())
        return {};
    const std::uint32_t call = CallOf(index);
    const bool open = record_->IsOpen(call);
    const bool executing = running_ && open && call == record_->OpenCall();
    switch (role) {
    case Qt::DisplayRole:
        return (executing ? u"▶ "_s : QString()) + record_->Text(call);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        // Says in words what the mark and the bold font show. An executing call is open too, so
        // that case is tested first.
        return record_->Text(call) + (executing ? u", läuft gerade"_s : open && running_ ? u", offen"_s : QString());
    case Qt::FontRole:
        if (running_ && open) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        // Finished branches step back while the run goes on.
        if (running_ && !open)
            return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
        return {};
    // With a limit of 3, depth 3 keeps the plain background and depth 4 gets the shaded one; a
    // limit of 0 shades nothing.
    case Qt::BackgroundRole:
        // Below the Zeitlupe depth the calls run at full speed.
        if (slowMotionDepth_ > 0 && record_->At(call).depth > slowMotionDepth_)
            return QBrush(QPalette().color(QPalette::AlternateBase));
        return {};
    default:
        return {};
    }
}

CallTreeView::CallTreeView(QWidget* parent)
    : QTreeView(parent)
    , model_(new CallTreeModel(this))
{
    // Must come first: without a model the header has no column 0 to configure, and setModel
    // installs the selection model that a connection below listens to.
    setModel(model_);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    // Long calls scroll sideways rather than being cut off. The width comes from the rows in
    // view only: measuring the thousand rows around them, as the header would, took 20 ms of
    // every frame of a growing tree.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setResizeContentsPrecision(0);
    setTextElideMode(Qt::ElideNone);
    setMouseTracking(true);
    setExpandsOnDoubleClick(true);
    setAccessibleName(u"Aufrufbaum"_s);
    setAccessibleDescription(u"Jeder Aufruf des Programms mit seinen Werten; zeigt man auf einen, "
                             u"hebt die Zeichnung seine Striche hervor."_s);
    connect(this, &QTreeView::entered, this, [this](const QModelIndex& index) {
        if (OnPointedAt)
            OnPointedAt(model_->CallOf(index));
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (OnPointedAt)
            OnPointedAt(current.isValid() ? std::optional<std::uint32_t>(model_->CallOf(current)) : std::nullopt);
    });
    // A reset drops the current index without a currentChanged signal, so the listener would
    // otherwise keep a call number of the old record.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (OnPointedAt)
            OnPointedAt(std::nullopt);
    });
}

void CallTreeView::leaveEvent(QEvent* event)
{
    QTreeView::leaveEvent(event);
    if (OnPointedAt)
        OnPointedAt(currentIndex().isValid() ? std::optional<std::uint32_t>(model_->CallOf(currentIndex()))
                                             : std::nullopt);
}

void CallTreeView::ShowRecord(const CallRecord* record, bool running, int slowMotionDepth, bool followExecuting)
{
    // Only a different record resets the model, since a reset closes the open branches and drops
    // the selection. Refresh has to run before Select, which finds only calls whose rows are
    // listed.
    if (record != model_->Record())
        model_->SetRecord(record);
    model_->Refresh(running, slowMotionDepth);
    if (record && followExecuting)
        Select(record->OpenCall());
    // Refresh emits no dataChanged when a call finishes or another one executes, so the rows in
    // view are repainted here for their marks, fonts and colours.
    viewport()->update();
}

void CallTreeView::Select(std::uint32_t call)
{
    const CallRecord* record = model_->Record();
    if (!record || call >= record->Size())
        return;
    for (const std::uint32_t c : record->Chain(call))
        if (c != call)
            expand(model_->IndexOf(c));
    const QModelIndex index = model_->IndexOf(call);
    setCurrentIndex(index);
    scrollTo(index);
}

std::optional<int> CallTreeView::SlowMotionRuleX(const QModelIndex& index) const
{
    const CallRecord* record = model_->Record();
    const int slowest = model_->SlowMotionDepth();
    if (!record || slowest <= 0 || !index.isValid())
        return std::nullopt;
    // With a limit of 2 and an indentation of 20, a row of depth 3 starting at 60 and one of depth
    // 4 starting at 80 both give 40, so the pieces line up.
    const int depth = record->At(model_->CallOf(index)).depth;
    if (depth <= slowest)
        return std::nullopt;
    // A row's text starts one indentation further per depth; the rule stands where the text of
    // the deepest slow calls starts, left of the branch marks of the first fast depth.
    return visualRect(index).left() - (depth - slowest) * indentation();
}

QColor CallTreeView::SlowMotionRuleColour() const
{
    return palette().color(QPalette::Highlight);
}

void CallTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTreeView::drawRow(painter, option, index);
    const std::optional<int> x = SlowMotionRuleX(index);
    if (!x)
        return;
    const QRect row = option.rect;
    painter->fillRect(QRect(*x, row.top(), 2, row.height()), SlowMotionRuleColour());
    // The first fast row of a branch: the rule begins with a cap pointing at its calls.
    if (index.row() == 0 && !SlowMotionRuleX(index.parent()))
        painter->fillRect(QRect(*x, row.top(), indentation() / 2, 2), SlowMotionRuleColour());
}

