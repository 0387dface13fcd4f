// gerar_icones: renders the program's logo as the PNG icons of the desktop's hicolor theme,
// PASTA/NxN/apps/alterar-cclasstrib.png for each size the package installs.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

#include "updater/qt/Logotipo.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Uso: gerar_icones PASTA\n");
        return 1;
    }
    // Drawing needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacao(argc, argv);
    for (int lado : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString pasta =
            QString("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(lado);
        if (!QDir().mkpath(pasta) || !atualizador::desenharLogotipo(QSize(lado, lado))
                                          .save(pasta + "/alterar-cclasstrib.png")) {
            std::fprintf(stderr, "Não foi possível gravar o ícone de %dx%d em %s\n", lado, lado,
                         qPrintable(pasta));
            return 1;
        }
    }
    return 0;
}
