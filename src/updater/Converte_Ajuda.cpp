// Converte: the user manual and the box about the program, from the list's menu (F1 opens the
// manual from anywhere in the window).
#include "base/Texto.h"
#include "updater/Converte.h"
#include "updater/Manual.h"

namespace atualizador {

void Converte::mnu_Manual_Click() {
    c_.visorManual.mostrar("Manual do Alterar cClassTrib", TextoManual());
}

void Converte::mnu_Sobre_Click() {
    c_.caixa.mostrar(
        {"Alterar cClassTrib dos produtos por NCM\r\n" +
             base::Trim(textoVersao(sistema_.versao())) +
             "\r\n\r\nCopyright 2026 Equipe Alterar cClassTrib. Todos os direitos reservados; "
             "distribuído às lojas que usam o sistema Talvo.\r\n\r\nEste programa usa "
             "bibliotecas livres, cada uma sob a sua licença: Qt 6 (LGPL 3), SQLite (domínio "
             "público), libsodium (ISC), mdbtools/libmdb (LGPL 2 ou posterior) e unixODBC "
             "(LGPL 2.1).\r\n\r\nManual do usuário: tecla F1.",
         ui::Icone::Informacao, ui::Botoes::OK, 1, "Sobre o Alterar cClassTrib"});
}

}  // namespace atualizador
