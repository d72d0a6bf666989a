# Writes the site's worker.js into SITE from WORKER: its version is a hash of
# every other file of the site, and its file list names them, so that each
# build whose files differ brings a worker of its own.
#
#   cmake -DSITE=dir -DWORKER=worker.js -P worker.cmake
file(GLOB files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files worker.js)
list(SORT files)
set(hashes "")
set(names "'./'")
foreach(name ${files})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND hashes "${name} ${hash}\n")
  string(APPEND names ", '${name}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES ${names})
configure_file(${WORKER} ${SITE}/worker.js @ONLY)
