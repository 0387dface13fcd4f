// ConverteView: the window's controls, their geometry, captions and initial state.
#include "updater/qt/ConverteView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <cmath>

#include "platform/ui/qt/CaixaMensagemQt.h"
#include "platform/ui/qt/ControlesQt.h"
#include "platform/ui/qt/ListaMarcavelQt.h"
#include "updater/Converte.h"
#include "updater/qt/Logotipo.h"

namespace atualizador {

int ConverteView::px(int twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

namespace {

QRect ret(int x, int y, int largura, int altura) {
    return {ConverteView::px(x), ConverteView::px(y), ConverteView::px(largura),
            ConverteView::px(altura)};
}

template <typename W>
W* criar(QWidget* pai, const char* nome, QRect geometria) {
    auto* w = new W(pai);  // owned by its parent widget
    w->setObjectName(nome);
    w->setGeometry(geometria);
    return w;
}

QLabel* rotulo(QWidget* pai, const char* nome, QRect geometria, const char* texto) {
    auto* r = criar<QLabel>(pai, nome, geometria);
    r->setText(QString::fromUtf8(texto));
    return r;
}

// A horizontal line one pixel high from x1 to x2 (twips) in the given palette role.
void linha(QWidget* pai, const char* nome, int y, int x1, int x2, QColor cor) {
    auto* l = criar<QWidget>(
        pai, nome, QRect(ConverteView::px(x1), ConverteView::px(y), ConverteView::px(x2 - x1), 1));
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, cor);
    l->setPalette(p);
}

}  // namespace

struct ConverteView::Partes {
    ui::JanelaQt janela;
    ui::CaixaMensagemQt caixa;
    ui::RotuloQt Label2;
    ui::RotuloQt lbVersao;
    ui::ListaMarcavelQt lstTabelas;
    ui::BarraProgressoQt pgbProcesso;
    ui::BotaoQt cmdConsultar;
    ui::BotaoQt cmdAtualizar;
    ui::ImagemQt imgAbrir;
    ui::CaixaTextoQt txtBanco;
    ui::DialogoAbrirArquivoQt CD;
    ui::MenuSuspensoQt mnuMenu;
    ui::ItemMenuQt mnu_Desmarcar_Todos;
    ui::ItemMenuQt mnu_Marcar_Todos;
    ui::ItemMenuQt mnu_Desfazer_Atualizacao;
    ui::ItemMenuQt mnu_Exportar_Consulta;
    ui::DialogoSalvarArquivoQt dlgExportar;
    std::unique_ptr<Converte> converte;
};

ConverteView::ConverteView(os::Sistema& sistema, motor::DBEngine& motor) {
    setObjectName("Converte");
    setWindowTitle(QString::fromUtf8("Alterar cClassTrib dos produtos por NCM"));
    setFixedSize(px(7470), px(5250));
    setWindowIcon(QIcon(desenharLogotipo(QSize(64, 64))));
    // A small, narrow face, as the window's sizes were laid out for one.
    QFont fonte = font();
    fonte.setPixelSize(11);
    fonte.setStretch(QFont::SemiCondensed);
    setFont(fonte);
    const QColor sombra = palette().color(QPalette::Dark);
    const QColor realce = palette().color(QPalette::Light);

    auto* Picture1 = criar<QWidget>(this, "Picture1", ret(0, 0, 7530, 960));
    Picture1->setAutoFillBackground(true);
    QPalette branco = Picture1->palette();
    branco.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(branco);
    auto* lblBegin = rotulo(Picture1, "lblBegin", ret(180, 270, 4890, 390),
                            "Este programa irá atualizar os produtos com os NCMs marcados na "
                            "lista abaixo com o cClassTrib correspondente.");
    lblBegin->setWordWrap(true);
    auto* Image1 = criar<QLabel>(Picture1, "Image1", ret(5490, 45, 1800, 900));
    Image1->setPixmap(desenharLogotipo(Image1->size()));
    linha(this, "Line3(0)", 960, 0, 7560, sombra);
    linha(this, "Line3(1)", 970, 0, 7560, Qt::white);

    auto* Label2 = rotulo(this, "Label2", ret(135, 1170, 1275, 195), "Importando NCMs");
    auto* lst = criar<ui::WidgetListaMarcavel>(this, "lstTabelas", ret(135, 1440, 7125, 2310));
    QPalette listaBranca = lst->palette();
    listaBranca.setColor(QPalette::Base, Qt::white);
    lst->setPalette(listaBranca);

    auto* Frame1 = criar<QWidget>(this, "Frame1", ret(-90, 3825, 7530, 1605));
    rotulo(Frame1, "lblProgresso", ret(225, 225, 750, 195), "Progresso:");
    auto* pgb = criar<QProgressBar>(Frame1, "pgbProcesso", ret(1350, 180, 6000, 285));
    linha(Frame1, "Line1", 840, 0, 7560, sombra);
    linha(Frame1, "Line2", 855, 90, 7560, realce);
    auto* consultar = criar<QPushButton>(Frame1, "cmdConsultar", ret(180, 990, 1455, 315));
    consultar->setText("&Consultar");
    auto* atualizar = criar<QPushButton>(Frame1, "cmdAtualizar", ret(5940, 1005, 1455, 315));
    atualizar->setText("&Atualizar");
    atualizar->setEnabled(false);
    auto* lbVersao = rotulo(Frame1, "lbVersao", ret(3825, 1080, 0, 0), "#");
    lbVersao->setAlignment(Qt::AlignHCenter);
    lbVersao->adjustSize();
    Label2->adjustSize();

    auto* img = criar<QLabel>(this, "imgAbrir(0)", ret(8370, 1080, 240, 240));
    img->setPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(img->size()));
    img->setCursor(Qt::PointingHandCursor);
    img->hide();
    auto* txt = criar<QLineEdit>(this, "txtBanco", ret(8460, 1530, 5640, 315));
    txt->setReadOnly(true);
    txt->setMaxLength(150);
    txt->hide();

    auto* menu = new QMenu(QString("Menu"), this);
    menu->setObjectName("mnuMenu");
    auto* desmarcar = menu->addAction(QString("Desmarcar Todos"));
    desmarcar->setObjectName("mnu_Desmarcar_Todos");
    auto* marcar = menu->addAction(QString("Marcar Todos"));
    marcar->setObjectName("mnu_Marcar_Todos");
    menu->addSeparator();
    auto* desfazer = menu->addAction(QString::fromUtf8("Desfazer a última atualização..."));
    desfazer->setObjectName("mnu_Desfazer_Atualizacao");
    auto* exportar = menu->addAction(QString::fromUtf8("Exportar a consulta..."));
    exportar->setObjectName("mnu_Exportar_Consulta");

    partes_.reset(
        new Partes{ui::JanelaQt(this), ui::CaixaMensagemQt(this, sistema.tituloAplicacao()),
                   ui::RotuloQt(Label2, true), ui::RotuloQt(lbVersao, true),
                   ui::ListaMarcavelQt(lst), ui::BarraProgressoQt(pgb), ui::BotaoQt(consultar),
                   ui::BotaoQt(atualizar), ui::ImagemQt(img), ui::CaixaTextoQt(txt),
                   ui::DialogoAbrirArquivoQt(this), ui::MenuSuspensoQt(menu),
                   ui::ItemMenuQt(desmarcar), ui::ItemMenuQt(marcar), ui::ItemMenuQt(desfazer),
                   ui::ItemMenuQt(exportar), ui::DialogoSalvarArquivoQt(this), nullptr});
    auto& p = *partes_;
    p.converte = std::make_unique<Converte>(
        ControlesConverte{p.janela, p.caixa, p.Label2, p.lbVersao, p.lstTabelas, p.pgbProcesso,
                          p.cmdConsultar, p.cmdAtualizar, p.imgAbrir, p.txtBanco, p.CD, p.mnuMenu,
                          p.mnu_Desmarcar_Todos, p.mnu_Marcar_Todos, p.mnu_Desfazer_Atualizacao,
                          p.mnu_Exportar_Consulta, p.dlgExportar},
        sistema, motor);
    p.converte->Form_Load();
}

ConverteView::~ConverteView() = default;

Converte& ConverteView::logica() {
    return *partes_->converte;
}

void ConverteView::showEvent(QShowEvent* evento) {
    if (!centrada_) {
        centrada_ = true;
        if (const QScreen* tela = screen()) {
            QRect r = frameGeometry();
            r.moveCenter(tela->availableGeometry().center());
            move(r.topLeft());
        }
    }
    QWidget::showEvent(evento);
}

void ConverteView::paintEvent(QPaintEvent* evento) {
    QWidget::paintEvent(evento);
    if (ativada_) return;
    // The window is on screen: the activate event runs once, right after this paint.
    ativada_ = true;
    QTimer::singleShot(0, this, [this] { partes_->converte->Form_Activate(); });
}

void ConverteView::closeEvent(QCloseEvent* evento) {
    evento->accept();
    partes_->converte->Form_Unload();
}

}  // namespace atualizador
