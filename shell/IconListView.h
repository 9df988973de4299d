#pragma once
// A list of large icons with captions that stay where they are put: the home
// page's function lists. Items are keyed; an item added without a place goes
// to the next free cell. In drag mode the user moves the icons with the
// mouse; otherwise a click on an icon reports its key.

#include <QAbstractScrollArea>
#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QString>
#include <vector>

class IconListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Item {
        QString key;
        QString text;
        QIcon icon;
        QPoint pos;  // top-left of the item's cell, in pixels of the list's content
    };

    explicit IconListView(QWidget* parent = nullptr);

    // The name of the layout table the list is saved to.
    QString Tag() const { return mTag; }
    void SetTag(const QString& tag) { mTag = tag; }

    void Clear();
    // Adds an item at the end, in the next free cell; returns its index.
    int AddItem(const QString& key, const QString& text, const QIcon& icon);
    int Count() const { return int(mItems.size()); }
    const Item& ItemAt(int index) const { return mItems.at(size_t(index)); }
    int IndexOfKey(const QString& key) const;
    bool HasKey(const QString& key) const { return IndexOfKey(key) >= 0; }
    void RemoveKey(const QString& key);
    void SetItemPos(int index, const QPoint& pos);

    // The item's cell in viewport coordinates, and the item under a viewport point (-1: none).
    QRect ItemRect(int index) const;
    int IndexAt(const QPoint& viewportPos) const;
    static QSize CellSize();

    bool DragMode() const { return mDragMode; }
    void SetDragMode(bool on);

signals:
    void ItemClicked(const QString& key);
    void ContextMenuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint nextFreeCell() const;
    void updateScrollRange();
    QPoint offset() const;
    void setHover(int index);

    QString mTag;
    std::vector<Item> mItems;
    bool mDragMode = false;
    int mHover = -1;
    int mPressed = -1;
    bool mDragging = false;
    QPoint mPressPoint;
    QPoint mPressItemPos;
};
