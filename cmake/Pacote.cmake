# The Debian package (scripts/empacotar.sh runs cpack): what it is, what it needs. The files it
# holds are the install rules of tools/pacote.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME alterar-cclasstrib)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Equipe Alterar cClassTrib")
set(CPACK_PACKAGE_CONTACT "Equipe Alterar cClassTrib <suporte@alterar-cclasstrib.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "atualiza o cClassTrib dos produtos do Talvo pelo NCM")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Programa para lojas que usam o sistema Talvo 11: define o código de\n\
classificação tributária cClassTrib dos produtos a partir do NCM de cada\n\
um, por 319 regras embutidas. Mostra antes o que seria alterado, guarda\n\
um diário de cada atualização e desfaz a última. Inclui o console\n\
alterar-cclasstrib-basedados para os arquivos de banco de dados.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the two programs link (Qt, SQLite, unixODBC, libsodium, ...) as dpkg-shlibdeps
# finds them; the ODBC drivers of SQL Server (FreeTDS) and PostgreSQL and Qt's Portuguese
# texts recommended beside them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tdsodbc, odbc-postgresql, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
