# After the periphery session: the agreement the account page signed, with
# the certificate the demo certification service issued for the page's
# request, verifies with openssl against the service's root (the last
# certificate of the bundle the page installed). The session saved the
# bundle, the signature (both Base64) and the signed text.
set(dir ${HOME}/snapshots)
foreach(name cert-bundle cert-signature)
  execute_process(COMMAND openssl base64 -d -A -in ${dir}/${name}.b64 -out ${dir}/${name}.der
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}.b64 is not Base64: ${err}")
  endif()
endforeach()
execute_process(COMMAND openssl pkcs7 -inform DER -in ${dir}/cert-bundle.der -print_certs
                RESULT_VARIABLE status OUTPUT_VARIABLE chain ERROR_VARIABLE err)
string(REGEX MATCHALL "-----BEGIN CERTIFICATE-----[^-]*-----END CERTIFICATE-----" certificates "${chain}")
list(LENGTH certificates count)
if(NOT status EQUAL 0 OR count LESS 2)
  message(FATAL_ERROR "the installed bundle holds no chain (${count} certificates): ${err}")
endif()
list(GET certificates -1 root)
file(WRITE ${dir}/cert-root.pem "${root}\n")
execute_process(COMMAND openssl cms -verify -binary -inform DER -in ${dir}/cert-signature.der
                        -content ${dir}/cert-content.txt -CAfile ${dir}/cert-root.pem -out ${dir}/cert-verified.txt
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err MATCHES "Verification successful")
  message(FATAL_ERROR "openssl does not verify the page's signature: ${out}${err}")
endif()
file(READ ${dir}/cert-content.txt signed)
message("openssl verified the signature over \"${signed}\"")
