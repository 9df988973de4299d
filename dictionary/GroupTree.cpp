/*
 * A QTreeWidget is extended here with nodes that can be found by key and counted in the order they
 * entered. Incoming rows are enrolled in two lists, mOrder for NodeAt and mUnkeyed for nodes whose
 * key has not been read yet; the next lookup files the latter in the hash mKeys. Outgoing rows
 * leave these lists while their keys can still be read, and a model reset rebuilds them. The nodes
 * made here are GroupNode items, which answer the roles used in this class from plain members.
 * Mouse, key and drag events go out as signals, and a listener decides whether a drop is accepted.
 */
#include "dictionary/GroupTree.h"

#include "foundation/TreeKey.h"

#include <algorithm>
#include <charconv>
#include <QAbstractItemView>
#include <QBrush>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QModelIndex>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QSet>
#include <QTreeWidgetItem>
#include <QVariant>

namespace dict {

namespace {

// This role, kImagesRole and kTreeKeyRole must differ, since GroupNode tells them apart in one
// switch.
constexpr int kNodeTagRole = Qt::UserRole + 101;
// Both pictures of a node in one value: image + 65536 * selected image.
constexpr int kImagesRole = Qt::UserRole + 102;

// The digits of a group id and "K", written to `out` (room for 24); the length.
int writeGroupKey(qint64 id, char16_t* out)
{
    // A qint64 takes at most 20 characters with its sign, and to_chars is given one place less
    // than the buffer so that the K fits. ID 12 gives "12K" and length 3; no terminating zero is
    // written.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits - 1, id).ptr;
    *end = 'K';
    const int length = int(end - digits) + 1;
    std::copy(digits, digits + length, out);
    return length;
}

// A node that keeps its key, text, tag, pictures and icon in plain members
// instead of the item's table of role values: a tree of thousands of groups
// then costs a few small allocations per node. Other roles go to the item.
class GroupNode : public QTreeWidgetItem {
public:
    GroupNode(const QString& key, const QString& text) : QTreeWidgetItem(UserType + 1), mKey(key), mText(text) {}
    // A group's node, whose key is made when first read: opening a level of
    // thousands of groups needs none of them.
    GroupNode(qint64 id, const QString& text) : QTreeWidgetItem(UserType + 1), mText(text), mId(id), mKeyFromId(true) {}
    // Leaves the tree while the key can still be read, so that the tree's
    // key index forgets it.
    ~GroupNode() override
    {
        // The base destructor would detach the node too, but by then data() is the base version
        // and can no longer give the key. A top-level node has no parent() and is taken out
        // through its view.
        if (QTreeWidgetItem* owner = parent()) {
            owner->removeChild(this);
        } else if (QTreeWidget* view = treeWidget()) {
            const int index = view->indexOfTopLevelItem(this);
            if (index >= 0)
                view->takeTopLevelItem(index);
        }
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return mText;
            case kTreeKeyRole:
                // Clearing the flag keeps the key from being made again at the next reading.
                if (mKeyFromId) {
                    mKey = GroupTree::GroupKey(mId);
                    mKeyFromId = false;
                }
                return mKey;
            case kNodeTagRole:
                return mTag;
            case kImagesRole:
                // 0 stands for no pictures and is returned as an invalid value, which toInt()
                // turns back into 0.
                return mImages ? QVariant(mImages) : QVariant();
            case Qt::DecorationRole:
                // Without an icon of its own the node gives the base item's answer.
                if (!mIcon.isNull())
                    return mIcon;
                break;
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    // Text and icon are drawn, so changing them notifies the view; key, tag and picture numbers
    // are not drawn and change silently. Other roles, the check state among them, are stored by
    // the base class.
    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                mText = value.toString();
                return emitDataChanged();
            case kTreeKeyRole:
                mKey = value.toString();
                // A key set explicitly replaces the one that would have been made from the ID.
                mKeyFromId = false;
                return;
            case kNodeTagRole:
                mTag = value;
                return;
            case kImagesRole:
                mImages = value.toInt();
                return;
            case Qt::DecorationRole:
                mIcon = value.value<QIcon>();
                return emitDataChanged();
            default:
                break;
            }
        }
        QTreeWidgetItem::setData(column, role, value);
    }

    // Sets the pictures without telling a view (the node is not in one yet).
    void initImages(int images, const QIcon& icon)
    {
        mImages = images;
        mIcon = icon;
    }

private:
    // Mutable, like mKeyFromId, because the const data() fills it in. For a node made from an ID
    // it is empty until the first reading.
    mutable QString mKey;
    QString mText;
    QVariant mTag;
    int mImages = 0;
    QIcon mIcon;
    // Read just while mKeyFromId is set; a node made with a ready key leaves it 0.
    qint64 mId = 0;
    mutable bool mKeyFromId = false;
};

// The set includes the node itself, not just its descendants.
void collectSubtree(QTreeWidgetItem* node, QSet<QTreeWidgetItem*>& out)
{
    out.insert(node);
    for (int i = 0; i < node->childCount(); ++i)
        collectSubtree(node->child(i), out);
}

}  // namespace

GroupTree::GroupTree(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    // Texts show whole, scrolling sideways where the pane is narrower.
    header()->setStretchLastSection(false);
    // The header is hidden, but its resize mode still governs the width of the column.
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setUniformRowHeights(true);
    // The sequence of the children is what WriteChildOrder stores as OrderNo, so the view must not
    // sort them.
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { emit NodeExpand(node); });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node, int) { emit NodeClick(node); });
}

void GroupTree::SetImageList(const QList<QIcon>& images)
{
    mImages = images;
    // Cached icons were drawn from the old list. Nodes that already carry an icon keep it until
    // their images are set again.
    mIcons.clear();
}

// Counts from 1 in the order of entry, which need not be the order on screen: a node inserted
// later at the top still comes last. An index outside the range gives nullptr.
QTreeWidgetItem* GroupTree::NodeAt(int index) const
{
    if (index < 1 || index > Count())
        return nullptr;
    return mOrder[static_cast<size_t>(index - 1)];
}

// The new node is in no tree yet and belongs to the caller until it is inserted. Its key is not
// tested for duplicates here.
QTreeWidgetItem* GroupTree::MakeNode(const QString& key, const QString& text, int image, int selectedImage) const
{
    return withImages(new GroupNode(key, text), image, selectedImage);
}

QTreeWidgetItem* GroupTree::MakeGroupNode(qint64 id, const QString& text, int image, int selectedImage) const
{
    return withImages(new GroupNode(id, text), image, selectedImage);
}

QTreeWidgetItem* GroupTree::withImages(QTreeWidgetItem* node, int image, int selectedImage) const
{
    // The cast is unchecked, so the node has to be a GroupNode. The const_cast is needed because
    // iconFor fills the icon cache.
    if (image > 0 || selectedImage > 0)
        static_cast<GroupNode*>(node)->initImages(image + 65536 * selectedImage,
                                                  const_cast<GroupTree*>(this)->iconFor(image, selectedImage));
    return node;
}

QString GroupTree::GroupKey(qint64 id)
{
    char16_t key[24];
    return QString(reinterpret_cast<const QChar*>(key), writeGroupKey(id, key));
}

// fromRawData wraps the local buffer without copying, so the lookup allocates no string. Such a
// string must not be stored, as the buffer ends with this call.
bool GroupTree::HasGroupKey(qint64 id) const
{
    char16_t key[24];
    return keyIndex().contains(QString::fromRawData(reinterpret_cast<const QChar*>(key), writeGroupKey(id, key)));
}

QTreeWidgetItem* GroupTree::AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text, int image,
                                    int selectedImage, int position)
{
    // Tested before the node is made, so a refusal leaves nothing to delete.
    if (HasKey(key))
        return nullptr;
    QTreeWidgetItem* node = MakeNode(key, text, image, selectedImage);
    QTreeWidgetItem* owner = parent ? parent : invisibleRootItem();
    // A negative position or one past the end appends: with 3 children, 5 becomes 3.
    if (position < 0 || position > owner->childCount())
        position = owner->childCount();
    // The insert leads to rowsInserted, which enrolls the node, so it needs no registering here.
    owner->insertChild(position, node);
    return node;
}

// The nodes go in with one insert and one rowsInserted call instead of one for each. Unlike
// AddNode this does not test the keys, so the caller answers for their being unique.
void GroupTree::AddNodes(QTreeWidgetItem* parent, const QList<QTreeWidgetItem*>& nodes)
{
    if (nodes.isEmpty())
        return;
    mOrder.reserve(mOrder.size() + size_t(nodes.size()) * 2);
    mUnkeyed.reserve(mUnkeyed.size() + size_t(nodes.size()) * 2);
    (parent ? parent : invisibleRootItem())->addChildren(nodes);
}

void GroupTree::RemoveNode(QTreeWidgetItem* node)
{
    // The destructor of GroupNode takes the node out of the tree first, and its subtree is deleted
    // with it.
    delete node;
}

QString GroupTree::Key(const QTreeWidgetItem* node)
{
    return TreeKey(node);
}

// Reads the leading number of a text: "12K" gives 12, "-3K" gives -3, "K" and an empty text give
// 0. A number too large for qint64 also gives 0, which is what toLongLong returns on failure.
qint64 GroupTree::KeyId(const QString& key)
{
    int end = 0;
    while (end < key.size() && key[end] == QLatin1Char(' '))
        ++end;
    const int start = end;
    if (end < key.size() && (key[end] == QLatin1Char('-') || key[end] == QLatin1Char('+')))
        ++end;
    while (end < key.size() && key[end].isDigit())
        ++end;
    return key.mid(start, end - start).toLongLong();
}

QVariant GroupTree::NodeTag(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kNodeTagRole) : QVariant();
}

void GroupTree::SetNodeTag(QTreeWidgetItem* node, const QVariant& tag)
{
    if (node)
        node->setData(0, kNodeTagRole, tag);
}

// Going through text lets a number and a string of digits serve equally as tags. A null node or a
// missing tag gives 0.
qint64 GroupTree::NodeTagNumber(const QTreeWidgetItem* node)
{
    return KeyId(NodeTag(node).toString());
}

void GroupTree::SetNodeImages(QTreeWidgetItem* node, int image, int selectedImage)
{
    if (!node)
        return;
    // Image 1 and selected image 2 are stored as 1 + 131072 = 131073; NodeImage gets 1 back as the
    // remainder by 65536 and NodeSelectedImage 2 as the quotient. So image has to stay below
    // 65536, and selectedImage below 32768 to fit an int.
    node->setData(0, kImagesRole, image + 65536 * selectedImage);
    node->setIcon(0, image > 0 || selectedImage > 0 ? iconFor(image, selectedImage) : QIcon());
}

int GroupTree::NodeImage(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kImagesRole).toInt() % 65536 : 0;
}

int GroupTree::NodeSelectedImage(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kImagesRole).toInt() / 65536 : 0;
}

// The indicator policy itself is the mark for a level not read yet: the node shows an expander
// without having children. After loading it has to be cleared with SetUnloaded, or HasChildNodes
// stays true for an empty level.
bool GroupTree::IsUnloaded(const QTreeWidgetItem* node)
{
    return node && node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

void GroupTree::SetUnloaded(QTreeWidgetItem* node, bool unloaded)
{
    if (node)
        node->setChildIndicatorPolicy(unloaded ? QTreeWidgetItem::ShowIndicator
                                               : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool GroupTree::HasChildNodes(const QTreeWidgetItem* node)
{
    return node && (node->childCount() > 0 || IsUnloaded(node));
}

void GroupTree::SetSelectedNode(QTreeWidgetItem* node)
{
    setCurrentItem(node);
    if (node)
        scrollToItem(node);
}

// Handles the nodes already in the tree; those added later get their box in enroll.
void GroupTree::SetCheckBoxes(bool on)
{
    mCheckBoxes = on;
    for (QTreeWidgetItem* node : mOrder) {
        if (on) {
            node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
            if (!node->data(0, Qt::CheckStateRole).isValid())
                node->setCheckState(0, Qt::Unchecked);
        } else {
            node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
            // The flag just controls clicking. The box disappears when the state is made invalid,
            // and the marks set so far are lost with it.
            node->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
}

bool GroupTree::Checked(const QTreeWidgetItem* node)
{
    return node && node->checkState(0) == Qt::Checked;
}

void GroupTree::SetChecked(QTreeWidgetItem* node, bool checked)
{
    if (node)
        node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// The target is remembered by its key, so a node deleted during the drag leaves no dangling
// pointer here.
void GroupTree::SetDropHighlight(QTreeWidgetItem* node)
{
    QTreeWidgetItem* old = DropHighlight();
    if (old == node)
        return;
    if (old)
        paintDropHighlight(old, false);
    mDropKey = node ? Key(node) : QString();
    if (node)
        paintDropHighlight(node, true);
}

void GroupTree::paintDropHighlight(QTreeWidgetItem* node, bool on)
{
    if (on) {
        node->setBackground(0, palette().brush(QPalette::Highlight));
        node->setForeground(0, palette().brush(QPalette::HighlightedText));
    } else {
        // Empty brushes bring back the default colours, not colours the node may have had before
        // the highlight.
        node->setBackground(0, QBrush());
        node->setForeground(0, QBrush());
    }
}

QIcon GroupTree::iconFor(int image, int selectedImage)
{
    // The pair is packed the other way round than in kImagesRole, with image in the upper half: 1
    // and 2 give 65538.
    const quint32 id = (quint32(image & 0xffff) << 16) | quint32(selectedImage & 0xffff);
    const auto it = mIcons.constFind(id);
    if (it != mIcons.constEnd())
        return *it;
    QIcon icon;
    // Image numbers count from 1. Number 0 asks for index -1, for which QList::value returns a
    // null icon.
    const QIcon normal = mImages.value(image - 1);
    const QIcon selected = mImages.value(selectedImage - 1);
    for (const QSize size : {QSize(16, 16), QSize(32, 32)}) {
        if (!normal.isNull())
            icon.addPixmap(normal.pixmap(size), QIcon::Normal);
        // Without a picture for the selected state the normal one is used there too.
        if (!selected.isNull())
            icon.addPixmap(selected.pixmap(size), QIcon::Selected);
        else if (!normal.isNull())
            icon.addPixmap(normal.pixmap(size), QIcon::Selected);
    }
    mIcons.insert(id, icon);
    return icon;
}

// --- Key index --------------------------------------------------------------

void GroupTree::enroll(QTreeWidgetItem* node)
{
    // The key is not read here, as that would make it for each node of a large level; keyIndex
    // does so at the next lookup.
    mUnkeyed.push_back(node);
    mOrder.push_back(node);
    if (mCheckBoxes) {
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        if (!node->data(0, Qt::CheckStateRole).isValid())
            node->setCheckState(0, Qt::Unchecked);
    }
    // A subtree inserted as a whole is reported just by its top row, so its children are enrolled
    // from here.
    for (int i = 0; i < node->childCount(); ++i)
        enroll(node->child(i));
}

void GroupTree::rowsInserted(const QModelIndex& parent, int start, int end)
{
    // An invalid parent index stands for the top level, whose owner is the invisible root.
    QTreeWidgetItem* owner = parent.isValid() ? itemFromIndex(parent) : invisibleRootItem();
    if (owner) {
        for (int r = start; r <= end && r < owner->childCount(); ++r)
            enroll(owner->child(r));
    }
    QTreeWidget::rowsInserted(parent, start, end);
}

// Files the waiting nodes and empties their list, so later lookups go straight to the hash. Nodes
// without a key are not filed; of two nodes with the same key the one filed later replaces the
// other.
const QHash<QString, QTreeWidgetItem*>& GroupTree::keyIndex() const
{
    if (!mUnkeyed.empty()) {
        mKeys.reserve(mKeys.size() + qsizetype(mUnkeyed.size()));
        for (QTreeWidgetItem* node : mUnkeyed) {
            const QString key = TreeKey(node);
            if (!key.isEmpty())
                mKeys.insert(key, node);
        }
        mUnkeyed.clear();
    }
    return mKeys;
}

void GroupTree::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    QTreeWidgetItem* owner = parent.isValid() ? itemFromIndex(parent) : invisibleRootItem();
    if (owner) {
        // Called for its side effect: it empties mUnkeyed, which would otherwise keep pointers to
        // nodes about to leave the tree.
        keyIndex();
        QSet<QTreeWidgetItem*> gone;
        for (int r = start; r <= end && r < owner->childCount(); ++r)
            collectSubtree(owner->child(r), gone);
        for (QTreeWidgetItem* node : gone) {
            const QString key = TreeKey(node);
            const auto it = mKeys.find(key);
            // If two nodes share a key, the entry may belong to the other one and then has to
            // stay.
            if (it != mKeys.end() && *it == node)
                mKeys.erase(it);
        }
        // Collecting the nodes first lets one pass over mOrder remove the whole subtree; erasing
        // them singly would take a pass for each.
        std::erase_if(mOrder, [&gone](QTreeWidgetItem* n) { return gone.contains(n); });
    }
    QTreeWidget::rowsAboutToBeRemoved(parent, start, end);
}

void GroupTree::reset()
{
    // A model reset, as after clear(), does not report single rows, so the lists are built anew
    // from what the tree now holds.
    rebuildIndex();
    QTreeWidget::reset();
}

void GroupTree::rebuildIndex()
{
    mKeys.clear();
    mUnkeyed.clear();
    mOrder.clear();
    QTreeWidgetItem* root = invisibleRootItem();
    // After a rebuild mOrder runs from top to bottom, parents before their children, and no longer
    // by time of entry.
    for (int i = 0; i < root->childCount(); ++i)
        enroll(root->child(i));
}

// --- Input ---------------------------------------------------------------------

void GroupTree::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so that listeners find the selection already updated.
    QTreeWidget::mousePressEvent(event);
    const int button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::RightButton ? 2 : 4;
    const QPoint p = event->position().toPoint();
    emit MouseDown(button, p.x(), p.y());
}

void GroupTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

// itemClicked comes from the mouse, so a move by keyboard is reported as NodeClick from here,
// provided the current node really changed.
void GroupTree::keyPressEvent(QKeyEvent* event)
{
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem* after = currentItem();
    if (after && after != before)
        emit NodeClick(after);
}

void GroupTree::dragEnterEvent(QDragEnterEvent* event)
{
    // Without acceptance on entry no move events would follow; dragMoveEvent then decides for each
    // position.
    event->acceptProposedAction();
}

void GroupTree::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Listeners answer through this variable; with none connected it stays 0, a refusal. It is
    // read right after the emit, so a queued connection would answer too late.
    int effect = 0;
    emit DragOver(p.x(), p.y(), effect);
    if (effect != 0) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void GroupTree::dragLeaveEvent(QDragLeaveEvent* event)
{
    SetDropHighlight(nullptr);
    event->accept();
}

void GroupTree::dropEvent(QDropEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A drop counts while a node is highlighted, so whoever handles DragOver has to mark the
    // target with SetDropHighlight.
    if (DropHighlight()) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        emit DragDrop(p.x(), p.y());
    } else {
        event->ignore();
    }
    // Cleared after DragDrop, so that its listeners can still ask for the target node.
    SetDropHighlight(nullptr);
}

}  // namespace dict
