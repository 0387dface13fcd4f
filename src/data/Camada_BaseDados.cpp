// Camada_BaseDados: creation, release, the field/value list and the small file services.
#include "data/Camada_BaseDados.h"

#include <sodium.h>

#include "data/connection/TextosConexao.h"
#include "data/operations/ErroObjeto.h"

namespace dados {

Camada_BaseDados::Camada_BaseDados(const DependenciasCamada& dependencias)
    : sistema_(dependencias.sistema),
      caixa_(dependencias.caixa),
      motor_(dependencias.motor),
      rotinas_(dependencias.sistema),
      sPastaSistema_(dependencias.sPastaSistema),
      sBaseAtual_(dependencias.sBaseAtual) {
    motor_.SetOption(motor::dbMaxLocksPerFile, 120000);
    motor_.SetOption(motor::dbMaxBufferSize, 60000);
}

Camada_BaseDados::~Camada_BaseDados() {
    EstruturaTabela.clear();
    EstruturaCampo.clear();
    EstruturaIndice.clear();
    try {
        if (BancoDados) BancoDados->Close();
    } catch (const base::Erro&) {
        // Release swallows every error: the database is dropped below all the same.
    }
    BancoDados.reset();
    // The passwords it held (the database's, the server's inside the connect texts) are wiped,
    // not left in freed memory.
    for (std::string* segredo :
         {&BancoDados_Senha, &SQL_Password, &vBancoOriginal_Conexao, &vBancoCopia_Conexao}) {
        sodium_memzero(segredo->data(), segredo->size());
        segredo->clear();
    }
}

void Camada_BaseDados::EDITAR_Limpar() {
    EditarCampoValor.clear();  // the room stays for the next statement's pairs
}

std::string Camada_BaseDados::Outros_BuscarNumeroMaquinas() {
    return "99";
}

bool Camada_BaseDados::Outros_Arquivos_ExisteDiretorio(const std::string& vDiretorio) {
    return rotinas_.ExisteDiretorio(vDiretorio);
}

bool Camada_BaseDados::Outros_Arquivos_ExisteArquivo(const std::string& vPath) {
    return rotinas_.ExisteArquivo(vPath);
}

std::string Camada_BaseDados::Outros_Arquivos_RetornaBanco(const std::string& vLocalBanco) {
    return NomeArquivoDoCaminho(vLocalBanco);
}

motor::Database& Camada_BaseDados::banco() {
    if (!BancoDados) {
        throw ErroObjetoNaoDefinido("Camada_BaseDados");
    }
    return *BancoDados;
}

void Camada_BaseDados::pExcluirArquivoLocal(const std::string& vArquivo) {
    try {
        sistema_.apagarArquivo(vArquivo);
    } catch (const base::Erro&) {
        // A missing or locked copy simply stays.
    }
}

}  // namespace dados
