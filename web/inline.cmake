# Puts the Lab's style, scripts, editor and WebAssembly core into its shell:
# one file that a browser opens from disk.
#   SHELL STYLE SCRIPT WORKER EDITOR CORE WASM VERSION OUT
file(READ ${SHELL} page)
file(READ ${STYLE} style)
file(READ ${SCRIPT} script)
file(READ ${WORKER} worker)
file(READ ${EDITOR} editor)
file(READ ${CORE} core)
file(READ ${WASM} wasm)
# A script may not hold its own end tag.
foreach(part script worker editor core)
  string(REPLACE "</script" "<\\/script" ${part} "${${part}}")
endforeach()
string(REPLACE "@LAB_STYLE@" "${style}" page "${page}")
string(REPLACE "@LAB_CORE@" "${core}" page "${page}")
string(REPLACE "@LAB_WASM@" "${wasm}" page "${page}")
string(REPLACE "@LAB_EDITOR@" "${editor}" page "${page}")
string(REPLACE "@LAB_WORKER@" "${worker}" page "${page}")
string(REPLACE "@LAB_SCRIPT@" "${script}" page "${page}")
string(REPLACE "@LAB_VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUT} "${page}")
