# The Debian package: build/lumerio_<versão>_amd64.deb, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumerio)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Equipe Lumerio")
set(CPACK_PACKAGE_CONTACT "${LUMERIO_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUMERIO_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "agenda, pedidos e finanças para pequenos negócios de serviço")
# CPack puts the summary on the first line of the description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Gestão para salões, clínicas e oficinas: agenda de horários, clientes,
fornecedores, produtos, pedidos e orçamentos, contas a receber e a pagar em
parcelas, fluxo de caixa, relatórios de vendas e painel de gráficos.

Os dados ficam num banco Firebird na pasta do usuário, aberto pelo motor
embarcado; para várias estações o banco pode ficar num servidor Firebird.")
set(CPACK_STRIP_FILES ON)

# The libraries the programs link come from dpkg-shlibdeps. Two packages it
# cannot see, because they are loaded at run time: the embedded Firebird
# engine (libfbclient dlopens plugins/libEngine12.so from
# firebird3.0-server-core to open a database file without a server), and
# Qt's own texts in Portuguese (qtbase_pt_BR.qm, read by a QTranslator).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, qt6-translations-l10n")
# The server machine's Firebird (lumerio-preparar-servidor installs it):
# suggested only, since a workstation never needs it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "firebird3.0-server")

include(CPack)
