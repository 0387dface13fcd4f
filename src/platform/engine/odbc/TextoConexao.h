// TextoConexao: what the engine does to a connect text before the driver manager sees it, and
// the form in which one may be shown.
#pragma once

#include <string>

namespace motor::odbc {

// The setting that names the installed SQL Server driver the Windows driver names reach.
inline constexpr const char* VariavelDriverSqlServer = "TALVO_DRIVER_SQL_SERVER";
// Its value when unset: the FreeTDS entry of odbcinst.ini.
inline constexpr const char* DriverSqlServerPadrao = "FreeTDS";

// The connect text `texto` (what follows "ODBC;") as it goes to SQLDriverConnect. A DRIVER
// written on Windows for SQL Server ({SQL Server}, {SQL Native Client}, {SQL Server Native
// Client 10.0/11.0}, {ODBC Driver 11/13/17/18 for SQL Server}, in any case) becomes
// `driverSqlServer`; everything else stays as written. Raises ErroServidor (the reason, then
// 3151) for a key the SQL Server driver cannot honour here: Trusted_Connection=yes or
// Integrated Security=SSPI (a Windows login), a named-pipes Network library, AttachDBFileName.
std::string textoParaODriver(const std::string& texto, const std::string& driverSqlServer);

// The installed driver of the setting TALVO_DRIVER_SQL_SERVER, or FreeTDS.
std::string driverSqlServerInstalado();

// The connect text with the value of every PWD= item shown as ***.
std::string semSenha(const std::string& texto);

}  // namespace motor::odbc
