// ContentListWindow: the small list of content files the "调用代码" button offers. A double
// click on an entry asks for that file from the content list.
#pragma once

#include <QWidget>
#include <functional>

class QListWidget;

class ContentListWindow : public QWidget {
    Q_OBJECT
public:
    // `request` receives the double-clicked entry's text.
    explicit ContentListWindow(std::function<void(const QString&)> request,
                               QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void(const QString&)> m_request;
    QListWidget* m_list = nullptr;
};
