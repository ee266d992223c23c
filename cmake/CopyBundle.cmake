# cmake -DFROM=resources -DTO=bundle -P CopyBundle.cmake
# The bundle is a copy of resources/ without the image lists, whose images
# the bundle image generator draws into it.
file(COPY ${FROM}/ DESTINATION ${TO} REGEX "/images/[^/]*\\.json$" EXCLUDE)
