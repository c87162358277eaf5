# Run after the page's link: compresses each download beside itself (the server sends the .gz
# to a browser that takes it) and writes files.json with the files' own sizes.
set(json "{")
foreach(name checkpoint-rush.wasm checkpoint-rush.data checkpoint-rush.js index.html)
    execute_process(COMMAND gzip -9 -k -f -n "${PAGE}/${name}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot compress ${PAGE}/${name}")
    endif()
    file(SIZE "${PAGE}/${name}" size)
    string(APPEND json "\"${name}\": ${size}, ")
endforeach()
string(REGEX REPLACE ", $" "}" json "${json}")
file(WRITE "${PAGE}/files.json" "${json}\n")
