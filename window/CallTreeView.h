// CallTreeView: the editor's "Aufrufbaum" pane, the tree of every call of the run under way or
// of the last one (a CallRecord), growing as the run goes.
//
// Each node is a call with its values and the line it was called from; the calls open now are
// bold, the executing one marked, finished ones grey, and calls deeper than the Zeitlupe depth
// on a shaded background with a rule at their left (they run at full speed). Nodes open on demand and only visible rows
// are drawn, so a run of 100 000 calls stays smooth. Pointing at a node (the mouse over it, or
// the current node) tells which call the learner looks at, for the drawing to highlight the
// strokes it drew.
#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QTreeView>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class CallRecord;

class CallTreeModel : public QAbstractItemModel {
public:
    explicit CallTreeModel(QObject* parent = nullptr);

    // A new record (or none): the tree starts anew.
    void SetRecord(const CallRecord* record);
    const CallRecord* Record() const { return record_; }
    // The record grew: rows for the calls added under the nodes opened so far.
    void Refresh(bool running, int slowMotionDepth);

    int SlowMotionDepth() const { return slowMotionDepth_; }

    QModelIndex IndexOf(std::uint32_t call);
    std::uint32_t CallOf(const QModelIndex& index) const { return static_cast<std::uint32_t>(index.internalId()); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const std::vector<std::uint32_t>& ChildrenOf(std::uint32_t call) const;

    const CallRecord* record_ = nullptr;
    bool running_ = false;
    int slowMotionDepth_ = 0;
    // The children of every node asked for so far (calls are only ever added at the end).
    mutable std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> children_;
};

class CallTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit CallTreeView(QWidget* parent = nullptr);

    CallTreeModel& Model() { return *model_; }
    // Shows the record as it is now; at a pause (or when asked) the executing call is opened
    // and made current.
    void ShowRecord(const CallRecord* record, bool running, int slowMotionDepth, bool followExecuting);
    // Opens the branch down to `call` and makes it current.
    void Select(std::uint32_t call);
    // Where slow motion ends: a rule down the left of every row deeper than the Zeitlupe depth,
    // at the indentation of the first depth that runs at full speed (so the rules of a branch
    // join into one line), with a short cap at the first such row below a slower one. The
    // rule's x in viewport pixels for the row of `index`; nothing for a row not deeper or
    // without a Zeitlupe depth.
    std::optional<int> SlowMotionRuleX(const QModelIndex& index) const;
    QColor SlowMotionRuleColour() const;
    // The call pointed at (the mouse over it, else the current one); nothing when none.
    std::function<void(std::optional<std::uint32_t>)> OnPointedAt;

protected:
    void leaveEvent(QEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CallTreeModel* model_;
};
