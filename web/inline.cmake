# Puts the Lab's style, script and WebAssembly core into its shell: one file
# that a browser opens from disk.
#   SHELL STYLE SCRIPT CORE VERSION OUT
file(READ ${SHELL} page)
file(READ ${STYLE} style)
file(READ ${SCRIPT} script)
file(READ ${CORE} core)
# A script may not hold its own end tag.
string(REPLACE "</script" "<\\/script" script "${script}")
string(REPLACE "</script" "<\\/script" core "${core}")
string(REPLACE "@LAB_STYLE@" "${style}" page "${page}")
string(REPLACE "@LAB_CORE@" "${core}" page "${page}")
string(REPLACE "@LAB_SCRIPT@" "${script}" page "${page}")
string(REPLACE "@LAB_VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUT} "${page}")
