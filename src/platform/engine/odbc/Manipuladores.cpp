// The ODBC handle owners and the wide-text conversions.
#include "platform/engine/odbc/Manipuladores.h"

#include "base/Erro.h"
#include "base/Texto.h"

namespace motor::odbc {

void LiberaAmbiente::operator()(SQLHENV h) const {
    SQLFreeHandle(SQL_HANDLE_ENV, h);
}

void LiberaConexao::operator()(SQLHDBC h) const {
    SQLDisconnect(h);
    SQLFreeHandle(SQL_HANDLE_DBC, h);
}

void LiberaInstrucao::operator()(SQLHSTMT h) const {
    SQLFreeHandle(SQL_HANDLE_STMT, h);
}

Ambiente novoAmbiente() {
    SQLHENV h = SQL_NULL_HENV;
    if (!sucesso(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h))) {
        throw base::Erro(3146, "ODBC--falha na chamada.", "motor::odbc");
    }
    Ambiente ambiente(h);
    SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return ambiente;
}

std::basic_string<SQLWCHAR> paraLargo(std::string_view s) {
    std::basic_string<SQLWCHAR> r;
    r.reserve(s.size());
    size_t pos = 0;
    while (pos < s.size()) {
        base::CaractereUtf8 c = base::LerCaractere(s, pos);
        char32_t cp = c.codigo;
        pos += c.bytes;
        if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;  // an invalid byte of the UTF-8 text
        if (cp >= 0x10000) {
            cp -= 0x10000;
            r.push_back(static_cast<SQLWCHAR>(0xD800 + (cp >> 10)));
            r.push_back(static_cast<SQLWCHAR>(0xDC00 + (cp & 0x3FF)));
        } else {
            r.push_back(static_cast<SQLWCHAR>(cp));
        }
    }
    return r;
}

std::string deLargo(const SQLWCHAR* s, size_t tamanho) {
    std::string r;
    r.reserve(tamanho);
    for (size_t i = 0; i < tamanho; ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < tamanho && s[i + 1] >= 0xDC00 &&
            s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        r += base::Utf8De(cp);
    }
    return r;
}

}  // namespace motor::odbc
