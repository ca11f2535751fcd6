#include "gui/lists/ListWidgets.h"

#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <utility>

namespace quilo {

void GradientBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, QColor(117, 122, 145));
    painter.fillRect(rect(), gradient);
}

QToolButton* barButton(QWidget* bar, const QString& name, const QString& picture) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setFixedSize(32, 32);
    button->setIconSize(QSize(25, 25));
    button->setIcon(QIcon(picture));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

void RecordView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event); // makes the first row current when none is
    if (selectionModel() && !selectionModel()->hasSelection())
        selectionModel()->clearCurrentIndex();
}

QModelIndex RecordView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier; // the first or last row, not the row's first cell
    return QTableView::moveCursor(action, modifiers);
}

QFont arialPixelFont(int pixelSize) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

namespace {

// A button picture of 25 by 25 points, drawn by `draw` at the screen's scale and at twice it,
// so that it stays sharp on a high-density screen.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(25 * scale, 25 * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

// The export button's picture: a sheet with rows of cells and an arrow leading out of it.
QIcon exportIcon() {
    return drawnIcon([](QPainter& p) {
        // The sheet and its grid.
        p.setPen(QPen(QColor(70, 80, 110), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 2.5, 15.0, 19.0));
        p.setPen(QPen(QColor(120, 150, 190), 1));
        for (double y : {7.5, 11.5, 15.5})
            p.drawLine(QPointF(3.0, y), QPointF(17.0, y));
        p.drawLine(QPointF(8.5, 3.0), QPointF(8.5, 21.0));
        p.fillRect(QRectF(3.0, 3.0, 14.0, 4.0), QColor(190, 210, 235));
        // The arrow, pointing out to the right.
        p.setPen(QPen(QColor(20, 110, 40), 1));
        p.setBrush(QColor(60, 170, 70));
        QPainterPath arrow;
        arrow.moveTo(11.5, 13.0);
        arrow.lineTo(17.5, 13.0);
        arrow.lineTo(17.5, 9.5);
        arrow.lineTo(23.5, 15.5);
        arrow.lineTo(17.5, 21.5);
        arrow.lineTo(17.5, 18.0);
        arrow.lineTo(11.5, 18.0);
        arrow.closeSubpath();
        p.drawPath(arrow);
    });
}

// The calendar export button's picture: a calendar sheet with its rings and a marked day.
QIcon calendarIcon() {
    return drawnIcon([](QPainter& p) {
        p.setPen(QPen(QColor(70, 80, 110), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 5.5, 18.0, 16.0));
        p.fillRect(QRectF(4.0, 6.0, 17.0, 4.0), QColor(200, 60, 50));
        p.setPen(QPen(QColor(70, 80, 110), 1.5));
        for (double x : {8.0, 17.0})
            p.drawLine(QPointF(x, 3.5), QPointF(x, 7.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 150, 190));
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                p.drawRect(QRectF(5.5 + column * 4.0, 11.5 + row * 3.2, 2.4, 2.0));
        p.setBrush(QColor(200, 60, 50));
        p.drawRect(QRectF(13.5, 14.7, 2.4, 2.0));
    });
}

// The renewal button's picture: two arrows chasing each other round a circle.
QIcon renewIcon() {
    return drawnIcon([](QPainter& p) {
        p.setPen(QPen(QColor(20, 110, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
        const QRectF circle(5.0, 5.0, 15.0, 15.0);
        p.drawArc(circle, 30 * 16, 140 * 16);
        p.drawArc(circle, 210 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 110, 40));
        p.drawPolygon(QPolygonF{QPointF(2.5, 9.0), QPointF(8.5, 9.0), QPointF(5.0, 13.5)});
        p.drawPolygon(QPolygonF{QPointF(22.5, 16.0), QPointF(16.5, 16.0), QPointF(20.0, 11.5)});
    });
}

void FirstRowsFirst::setSourceModel(QAbstractItemModel* source) {
    QIdentityProxyModel::setSourceModel(source);
    // After the proxy has begun its own reset: the number of rows may change only now.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_limit = std::exchange(m_nextLimit, INT_MAX); });
}

int FirstRowsFirst::rowCount(const QModelIndex& parent) const {
    const int all = QIdentityProxyModel::rowCount(parent);
    return parent.isValid() ? all : std::min(all, m_limit);
}

QModelIndex FirstRowsFirst::index(int row, int column, const QModelIndex& parent) const {
    return hasIndex(row, column, parent) ? QIdentityProxyModel::index(row, column, parent) : QModelIndex();
}

void FirstRowsFirst::showAll() {
    const int all = sourceModel() ? sourceModel()->rowCount() : 0;
    if (m_limit >= all) {
        m_limit = INT_MAX;
        return;
    }
    beginInsertRows(QModelIndex(), m_limit, all - 1);
    m_limit = INT_MAX;
    endInsertRows();
}

} // namespace quilo
