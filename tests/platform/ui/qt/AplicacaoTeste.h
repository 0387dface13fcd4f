// AplicacaoTeste: the QApplication of a Qt test executable (made by PrincipalQt.cpp's main) and a
// helper that answers the next modal dialog.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace teste {

inline QApplication& aplicacaoQt() {
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

// Runs `acao` on the next modal widget once it is shown (polling the event loop), other than
// `exceto` while that one lives (a box still closing).
inline void quandoModalAbrir(std::function<void(QWidget*)> acao, QPointer<QWidget> exceto = {}) {
    auto* relogio = new QTimer(&aplicacaoQt());  // owned by the application, deleted below
    QObject::connect(relogio, &QTimer::timeout, [relogio, acao, exceto] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != exceto.data()) {
            relogio->stop();
            relogio->deleteLater();
            acao(modal);
        }
    });
    relogio->start(10);
}

// The captions of the push buttons of a widget, in layout order.
inline QStringList legendasDosBotoes(QWidget* w) {
    QStringList legendas;
    for (auto* b : w->findChildren<QPushButton*>()) legendas << b->text();
    return legendas;
}

}  // namespace teste
