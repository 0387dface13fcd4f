// ConverteView: the window's controls, their geometry, captions and initial state.
#include "updater/qt/ConverteView.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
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

// The white band at the top with the program's purpose and its logo, and the lines below it.
void montarCabecalho(QWidget* janela) {
    auto* Picture1 = criar<QWidget>(janela, "Picture1", ret(0, 0, 7530, 960));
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
    linha(janela, "Line3(0)", 960, 0, 7560, janela->palette().color(QPalette::Dark));
    linha(janela, "Line3(1)", 970, 0, 7560, Qt::white);
}

// The frame at the bottom: the progress bar, the two buttons and the version.
struct Rodape {
    QProgressBar* pgb;
    QPushButton* consultar;
    QPushButton* atualizar;
    QLabel* lbVersao;
};

Rodape montarRodape(QWidget* janela) {
    auto* Frame1 = criar<QWidget>(janela, "Frame1", ret(-90, 3825, 7530, 1605));
    rotulo(Frame1, "lblProgresso", ret(225, 225, 750, 195), "Progresso:");
    Rodape r{};
    r.pgb = criar<QProgressBar>(Frame1, "pgbProcesso", ret(1350, 180, 6000, 285));
    linha(Frame1, "Line1", 840, 0, 7560, janela->palette().color(QPalette::Dark));
    linha(Frame1, "Line2", 855, 90, 7560, janela->palette().color(QPalette::Light));
    r.consultar = criar<QPushButton>(Frame1, "cmdConsultar", ret(180, 990, 1455, 315));
    r.consultar->setText("&Consultar");
    r.atualizar = criar<QPushButton>(Frame1, "cmdAtualizar", ret(5940, 1005, 1455, 315));
    r.atualizar->setText("&Atualizar");
    r.atualizar->setEnabled(false);
    r.lbVersao = rotulo(Frame1, "lbVersao", ret(3825, 1080, 0, 0), "#");
    r.lbVersao->setAlignment(Qt::AlignHCenter);
    r.lbVersao->adjustSize();
    return r;
}

// The hidden command that picks the rule-list file, and the box that shows its path.
struct Ocultos {
    QLabel* img;
    QLineEdit* txt;
};

Ocultos montarOcultos(QWidget* janela) {
    Ocultos o{};
    o.img = criar<QLabel>(janela, "imgAbrir(0)", ret(8370, 1080, 240, 240));
    o.img->setPixmap(janela->style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(o.img->size()));
    o.img->setCursor(Qt::PointingHandCursor);
    o.img->hide();
    o.txt = criar<QLineEdit>(janela, "txtBanco", ret(8460, 1530, 5640, 315));
    o.txt->setReadOnly(true);
    o.txt->setMaxLength(150);
    o.txt->hide();
    return o;
}

// The list's pop-up menu; each item has its mnemonic, and the manual's item is F1 anywhere in
// the window.
struct Menu {
    QMenu* menu;
    QAction* desmarcar;
    QAction* marcar;
    QAction* desfazer;
    QAction* exportar;
    QAction* manual;
    QAction* sobre;
};

QAction* item(QMenu* menu, const char* nome, const char* texto) {
    QAction* a = menu->addAction(QString::fromUtf8(texto));
    a->setObjectName(nome);
    return a;
}

Menu montarMenu(QWidget* janela) {
    Menu m{};
    m.menu = new QMenu(QString("Menu"), janela);  // owned by the window
    m.menu->setObjectName("mnuMenu");
    m.desmarcar = item(m.menu, "mnu_Desmarcar_Todos", "&Desmarcar Todos");
    m.marcar = item(m.menu, "mnu_Marcar_Todos", "&Marcar Todos");
    m.menu->addSeparator();
    m.desfazer = item(m.menu, "mnu_Desfazer_Atualizacao", "Des&fazer a última atualização...");
    m.exportar = item(m.menu, "mnu_Exportar_Consulta", "&Exportar a consulta...");
    m.menu->addSeparator();
    m.manual = item(m.menu, "mnu_Manual", "Manual do &usuário");
    m.manual->setShortcut(QKeySequence::HelpContents);
    m.manual->setShortcutContext(Qt::WindowShortcut);
    janela->addAction(m.manual);
    m.sobre = item(m.menu, "mnu_Sobre", "&Sobre o Alterar cClassTrib...");
    return m;
}

// Names for the assistive technologies (screen readers) where the caption alone says too little.
void nomearParaAcessibilidade(QWidget* lista, const Rodape& r) {
    lista->setAccessibleName(QString::fromUtf8("Regras por NCM"));
    lista->setAccessibleDescription(
        QString::fromUtf8("Cada linha é uma regra: NCM -> cClassTrib. Marque com a barra de "
                          "espaço as regras que Consultar e Atualizar usam; a tecla Menu abre "
                          "o menu da lista."));
    r.consultar->setAccessibleName("Consultar");
    r.consultar->setAccessibleDescription(QString::fromUtf8(
        "Conta, regra por regra, os produtos que seriam alterados, sem alterar nada."));
    r.atualizar->setAccessibleName("Atualizar");
    r.atualizar->setAccessibleDescription(QString::fromUtf8(
        "Grava o cClassTrib das regras marcadas nos produtos, depois de pedir confirmação."));
    r.pgb->setAccessibleName("Progresso");
}

}  // namespace

struct ConverteView::Partes {
    // The wrappers cannot be moved (their signal handlers hold them): each is made in place.
    Partes(QWidget* form, std::string titulo, QLabel* label2, ui::WidgetListaMarcavel* lst,
           const Rodape& rodape, const Ocultos& ocultos, const Menu& menu)
        : janela(form),
          caixa(form, std::move(titulo)),
          Label2(label2, true, janela.pintura()),
          lbVersao(rodape.lbVersao, true, janela.pintura()),
          lstTabelas(lst, janela.pintura()),
          pgbProcesso(rodape.pgb, janela.pintura()),
          cmdConsultar(rodape.consultar),
          cmdAtualizar(rodape.atualizar),
          imgAbrir(ocultos.img),
          txtBanco(ocultos.txt),
          CD(form),
          mnuMenu(menu.menu),
          mnu_Desmarcar_Todos(menu.desmarcar),
          mnu_Marcar_Todos(menu.marcar),
          mnu_Desfazer_Atualizacao(menu.desfazer),
          mnu_Exportar_Consulta(menu.exportar),
          dlgExportar(form),
          dlgSenha(form),
          mnu_Manual(menu.manual),
          mnu_Sobre(menu.sobre),
          visorManual(form) {}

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
    ui::DialogoSenhaQt dlgSenha;
    ui::ItemMenuQt mnu_Manual;
    ui::ItemMenuQt mnu_Sobre;
    ui::VisorDocumentoQt visorManual;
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

    montarCabecalho(this);
    auto* Label2 = rotulo(this, "Label2", ret(135, 1170, 1275, 195), "Importando NCMs");
    auto* lst = criar<ui::WidgetListaMarcavel>(this, "lstTabelas", ret(135, 1440, 7125, 2310));
    QPalette listaBranca = lst->palette();
    listaBranca.setColor(QPalette::Base, Qt::white);
    lst->setPalette(listaBranca);
    const Rodape rodape = montarRodape(this);
    Label2->adjustSize();
    const Ocultos ocultos = montarOcultos(this);
    const Menu menu = montarMenu(this);
    nomearParaAcessibilidade(lst, rodape);

    partes_ = std::make_unique<Partes>(this, sistema.tituloAplicacao(), Label2, lst, rodape,
                                       ocultos, menu);
    auto& p = *partes_;
    p.converte = std::make_unique<Converte>(ControlesConverte{p.janela,
                                                              p.caixa,
                                                              p.Label2,
                                                              p.lbVersao,
                                                              p.lstTabelas,
                                                              p.pgbProcesso,
                                                              p.cmdConsultar,
                                                              p.cmdAtualizar,
                                                              p.imgAbrir,
                                                              p.txtBanco,
                                                              p.CD,
                                                              p.mnuMenu,
                                                              p.mnu_Desmarcar_Todos,
                                                              p.mnu_Marcar_Todos,
                                                              p.mnu_Desfazer_Atualizacao,
                                                              p.mnu_Exportar_Consulta,
                                                              p.dlgExportar,
                                                              p.dlgSenha,
                                                              p.mnu_Manual,
                                                              p.mnu_Sobre,
                                                              p.visorManual},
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

namespace {

bool pedeMenu(const QKeyEvent* tecla) {
    return tecla->key() == Qt::Key_Menu ||
           (tecla->key() == Qt::Key_F10 && tecla->modifiers() == Qt::ShiftModifier);
}

}  // namespace

// The Menu key and Shift+F10 that no control took (the list and the buttons leave them) open
// the list's menu, and so does a context-menu request from the keyboard; the mouse's stays the
// list's right button.
void ConverteView::keyPressEvent(QKeyEvent* evento) {
    if (!pedeMenu(evento)) {
        QWidget::keyPressEvent(evento);
        return;
    }
    evento->accept();
    partes_->converte->lstTabelas_MenuTeclado();
}

void ConverteView::contextMenuEvent(QContextMenuEvent* evento) {
    if (evento->reason() != QContextMenuEvent::Keyboard) {
        evento->ignore();
        return;
    }
    evento->accept();
    partes_->converte->lstTabelas_MenuTeclado();
}

void ConverteView::closeEvent(QCloseEvent* evento) {
    evento->accept();
    partes_->converte->Form_Unload();
}

}  // namespace atualizador
