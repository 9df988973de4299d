#pragma once
// The one tree widget of every group tree. Each node carries a key unique in
// the tree ("12K"; foundation/TreeKey.h), a tag value, two picture slots of
// the tree's image list and, in check mode, a check box. Nodes are counted in
// the order they were added (1 .. Count()), so they can be reached by key and
// by index; a node that is taken out and put back counts as added anew.
//
// Expanding a node, in code or by the user, raises NodeExpand at once, before
// the call returns: lazily loaded trees fill the node's level from there.
// Nodes may be added and removed through the tree's own methods or through
// QTreeWidget's; the key index follows either way.

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QList>
#include <QModelIndex>
#include <QMouseEvent>
#include <QString>
#include <QTreeWidget>
#include <QVariant>
#include <vector>

class QTreeWidgetItem;

namespace dict {

class GroupTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit GroupTree(QWidget* parent = nullptr);

    // The group table the tree shows.
    QString Tag() const { return mTag; }
    void SetTag(const QString& table) { mTag = table; }

    // Node pictures, counted from 1; image 0 is none.
    void SetImageList(const QList<QIcon>& images);
    const QList<QIcon>& ImageList() const { return mImages; }

    // --- Nodes ------------------------------------------------------------
    int Count() const { return static_cast<int>(mOrder.size()); }
    // The node at a 1-based index in the order of adding; nullptr out of range.
    QTreeWidgetItem* NodeAt(int index) const;
    // The node of a key (exact); nullptr when none has it.
    QTreeWidgetItem* Node(const QString& key) const { return keyIndex().value(key); }
    bool HasKey(const QString& key) const { return keyIndex().contains(key); }
    // Adds a node as the last child of `parent` (nullptr: at the end of the top
    // level), or at `position` among its siblings. nullptr when the key exists.
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text, int image = 0,
                             int selectedImage = 0, int position = -1);
    // A node not yet in any tree, for adding many at once with AddNodes.
    QTreeWidgetItem* MakeNode(const QString& key, const QString& text, int image = 0, int selectedImage = 0) const;
    // The same for a group: its key is GroupKey(id).
    QTreeWidgetItem* MakeGroupNode(qint64 id, const QString& text, int image = 0, int selectedImage = 0) const;
    // A group's key: its id and "K" ("12K").
    static QString GroupKey(qint64 id);
    bool HasGroupKey(qint64 id) const;
    // Appends the nodes (from MakeNode, keys unique and not in the tree) as
    // the last children of `parent` (nullptr: the top level) in one step.
    void AddNodes(QTreeWidgetItem* parent, const QList<QTreeWidgetItem*>& nodes);
    // Removes a node with its descendants.
    void RemoveNode(QTreeWidgetItem* node);
    void ClearNodes() { clear(); }
    // Rebuilds the key index after the model was reset.
    void reset() override;

    // Key, key number and tag of a node.
    static QString Key(const QTreeWidgetItem* node);
    // The whole number a key begins with: "12K" gives 12, "12K345C" gives 12.
    static qint64 KeyId(const QString& key);
    static qint64 NodeId(const QTreeWidgetItem* node) { return KeyId(Key(node)); }
    // The tag (a level, an id or a code, as the loader set it).
    static QVariant NodeTag(const QTreeWidgetItem* node);
    static void SetNodeTag(QTreeWidgetItem* node, const QVariant& tag);
    // The number the tag begins with (0 for an empty tag).
    static qint64 NodeTagNumber(const QTreeWidgetItem* node);
    // Pictures of a node: image shown normally and when selected (0: none).
    void SetNodeImages(QTreeWidgetItem* node, int image, int selectedImage);
    static int NodeImage(const QTreeWidgetItem* node);
    static int NodeSelectedImage(const QTreeWidgetItem* node);

    // A node whose level is not read yet shows an expand mark without child
    // nodes; the loader that reads the level takes the mark away, so a group
    // found without children then shows none.
    static bool IsUnloaded(const QTreeWidgetItem* node);
    static void SetUnloaded(QTreeWidgetItem* node, bool unloaded);
    // Whether the node has child nodes or a level still to read.
    static bool HasChildNodes(const QTreeWidgetItem* node);

    // The current (selected) node, or nullptr.
    QTreeWidgetItem* SelectedNode() const { return currentItem(); }
    // The width that shows the texts of the nodes shown whole.
    int ContentWidth() const { return sizeHintForColumn(0); }
    void SetSelectedNode(QTreeWidgetItem* node);

    // --- Check boxes --------------------------------------------------------
    bool CheckBoxes() const { return mCheckBoxes; }
    void SetCheckBoxes(bool on);
    static bool Checked(const QTreeWidgetItem* node);
    static void SetChecked(QTreeWidgetItem* node, bool checked);

    // --- Drop highlight -----------------------------------------------------
    QTreeWidgetItem* DropHighlight() const { return Node(mDropKey); }
    // Shows the node as the drop target (nullptr clears it).
    void SetDropHighlight(QTreeWidgetItem* node);

signals:
    // A node was expanded (in code or by the user).
    void NodeExpand(QTreeWidgetItem* node);
    // The user clicked a node or moved to it with the keyboard.
    void NodeClick(QTreeWidgetItem* node);
    // A mouse button went down (1 left, 2 right) at a point of the viewport.
    void MouseDown(int button, int x, int y);
    void DblClick();
    // Dragging over the tree: set effect (2 move, 0 none) to accept or refuse.
    void DragOver(int x, int y, int& effect);
    // Something was dropped where the last DragOver accepted it.
    void DragDrop(int x, int y);

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void enroll(QTreeWidgetItem* node);
    QTreeWidgetItem* withImages(QTreeWidgetItem* node, int image, int selectedImage) const;
    // The nodes by key; nodes added since the last look-up are keyed first.
    const QHash<QString, QTreeWidgetItem*>& keyIndex() const;
    void rebuildIndex();
    QIcon iconFor(int image, int selectedImage);
    void paintDropHighlight(QTreeWidgetItem* node, bool on);

    QString mTag;
    QList<QIcon> mImages;
    QHash<quint32, QIcon> mIcons;  // combined icons by (image, selected image)
    mutable QHash<QString, QTreeWidgetItem*> mKeys;
    mutable std::vector<QTreeWidgetItem*> mUnkeyed;  // in mOrder, not yet in mKeys
    std::vector<QTreeWidgetItem*> mOrder;
    bool mCheckBoxes = false;
    QString mDropKey;
};

}  // namespace dict
