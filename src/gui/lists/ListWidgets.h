#pragma once

#include <QFont>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QString>
#include <QTableView>
#include <QWidget>

#include <climits>

class QToolButton;

namespace quilo {

// The pieces the licence list window is built from.

// The tool bar: a strip with a vertical gradient from white to a greyish blue.
class GradientBar : public QWidget {
public:
    explicit GradientBar(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override;
};

// A button of the tool bar, named `name`, showing `picture` (a resource path; empty: none).
QToolButton* barButton(QWidget* bar, const QString& name, const QString& picture);

// The list of records. The row with the keyboard's focus frame is always the selected one
// (or there is none): when the list takes the focus with no row selected, no row gets the
// frame either, so nothing looks chosen that Enter or the take-over button would not take
// over. The first arrow key then selects the first row.
// A table (so a screen reader announces a table with its column headers), which moves from
// row to row as a list does: Home and End go to the first and the last row.
class RecordView : public QTableView {
public:
    explicit RecordView(QWidget* parent) : QTableView(parent) {}

protected:
    void focusInEvent(QFocusEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

QFont arialPixelFont(int pixelSize);

// The rows of a model as a view gets them: when a long list is filled for a window not on
// screen yet, its first rows only (more than any screen shows), so that the view sizes no
// more rows than that on its way to showing them; the rest follow with showAll(), once they
// are on screen. Row numbers are the model's.
class FirstRowsFirst : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    void setSourceModel(QAbstractItemModel* source) override;
    // The model's next fill (its next reset) is shown `rows` rows at first (-1: all of them).
    void limitNextFill(int rows) { m_nextLimit = rows < 0 ? INT_MAX : rows; }
    // Every row from now on.
    void showAll();
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // No index for a row the view has not been given yet.
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;

private:
    int m_limit = INT_MAX;
    int m_nextLimit = INT_MAX;
};

// The pictures drawn for the buttons that have no picture file: the export, the calendar
// export and the renewal.
QIcon exportIcon();
QIcon calendarIcon();
QIcon renewIcon();

} // namespace quilo
