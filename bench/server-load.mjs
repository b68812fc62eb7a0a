// Load client for bench/server-load.sh: drives a running quibrant-server on 127.0.0.1 with held
// keep-alive connections, slow clients trickling request heads from many 127.0.x.y addresses,
// normal requests throughout, and bursts of connections above the connection limit; samples the
// server's memory from /proc; then 2,000 keep-alive connections from 20 addresses, and tricklers
// reconnecting at once from 4 addresses, each with normal requests from another address. Loopback only, bounded in count and time. Prints figures; exits 1
// when a normal request hung or was answered late, or memory grew across the bursts.
import net from 'node:net';
import fs from 'node:fs';

const args = Object.fromEntries(process.argv.slice(2).map((a) => a.replace(/^--/, '').split('=')));
const port = Number(args.port);
const pid = Number(args.pid);
const long = 'long' in args;
const cfg = {
  keepAlive: 300,
  slow: 1000,
  slowSeconds: long ? 60 : 14,  // how long the slow clients keep trickling (the head deadline is 10 s)
  burstRounds: long ? 10 : 3,
  burstSize: 1500,              // above the default limit of 1024
  answerLimitMs: 1000,          // a normal request must be answered (or refused) within this
  hungMs: 5000,                 // no answer by then counts as hanging
};
const HOST = '127.0.0.1';
const head = (path, close) => `GET ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\n${close ? 'Connection: close\r\n' : ''}\r\n`;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const rssKiB = () => Number((fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/) || [0, 0])[1]);
const maxOf = (xs) => xs.reduce((a, b) => (b > a ? b : a), -Infinity);
const pct = (xs, p) => (xs.length ? Float64Array.from(xs).sort()[Math.min(xs.length - 1, Math.floor(xs.length * p))] : NaN);
let sourceCounter = 0;
// Slow clients spread over 127.0.1.0 - 127.0.4.255: a handful per address, under the per-address limit.
const slowSource = () => { const n = sourceCounter++ % 1000; return `127.0.${1 + (n >> 8)}.${n & 255}`; };

// One request on a fresh connection: 'ok', 'refused' (503), 'failed' (reset or closed without an
// answer) or 'hung'; with the time to the first byte of the answer.
function oneRequest(path, localAddress = '127.0.0.1') {
  return new Promise((resolve) => {
    const start = performance.now();
    let data = '';
    let done = false;
    const finish = (outcome) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      socket.destroy();
      resolve({ outcome, ms: performance.now() - start });
    };
    const socket = net.connect({ host: HOST, port, localAddress }, () => socket.write(head(path, true)));
    const timer = setTimeout(() => finish('hung'), cfg.hungMs);
    socket.on('data', (chunk) => {
      data += chunk;
      if (data.length >= 12) finish(data.startsWith('HTTP/1.1 200') ? 'ok' : data.startsWith('HTTP/1.1 503') ? 'refused' : 'failed');
    });
    socket.on('error', () => finish('failed'));
    socket.on('close', () => finish('failed'));
  });
}

function tally(results) {
  const count = (o) => results.filter((r) => r.outcome === o).length;
  const answered = results.filter((r) => r.outcome === 'ok' || r.outcome === 'refused').map((r) => r.ms);
  return { n: results.length, ok: count('ok'), refused: count('refused'), failed: count('failed'), hung: count('hung'),
           p50: pct(answered, 0.5), p99: pct(answered, 0.99), max: answered.length ? maxOf(answered) : NaN };
}
const fmt = (t) => `${t.n} sent: ${t.ok} answered 200, ${t.refused} refused 503, ${t.failed} failed, ${t.hung} hung; ` +
  `answer ms p50 ${t.p50?.toFixed(1)} p99 ${t.p99?.toFixed(1)} max ${t.max?.toFixed(1)}`;

// Keep-alive connections that ask again every 3 s, reconnecting when the server sheds one; from
// 127.0.0.2 - 127.0.0.11 unless told otherwise.
function holdKeepAlive(index, state, source = (i) => `127.0.0.${2 + (i % 10)}`) {
  const open = () => {
    if (state.stop) return;
    const socket = net.connect({ host: HOST, port, localAddress: source(index) });
    let answers = 0;
    socket.on('connect', () => { state.connected++; socket.write(head('/index.html', false)); });
    socket.on('data', (chunk) => {
      const n = chunk.toString('latin1').split('HTTP/1.1 ').length - 1;
      answers += n; state.answers += n;
    });
    const ask = setInterval(() => socket.write(head('/index.html', false)), 3000);
    socket.on('error', () => {});
    socket.on('close', () => { clearInterval(ask); if (!state.stop) { state.reconnects++; setTimeout(open, 100); } });
    state.sockets.add(socket);
  };
  open();
}

// A slow client: the request line, then one header line every 4 s, never the blank line; it
// comes back at once when closed unless told to stop.
function trickle(state, source = slowSource) {
  const socket = net.connect({ host: HOST, port, localAddress: source() });
  const opened = performance.now();
  let line = 0;
  socket.on('connect', () => { state.open++; socket.write('GET /index.html HTTP/1.1\r\n'); });
  const drip = setInterval(() => socket.write(`X-Slow-${line++}: x\r\n`), 4000);
  socket.on('error', () => {});
  socket.on('data', () => { state.answered++; });
  socket.on('close', () => {
    clearInterval(drip);
    state.closedAfter.push(performance.now() - opened);
    if (!state.stop && state.reconnect) setTimeout(() => trickle(state, source), state.reconnectMs ?? 50);
  });
  state.sockets.add(socket);
}

// Normal requests every 100 ms for that long, from one address.
async function normalFor(seconds, localAddress = '127.0.0.1') {
  const normal = [];
  const end = performance.now() + seconds * 1000;
  while (performance.now() < end) {
    normal.push(oneRequest('/index.html', localAddress));
    await sleep(100);
  }
  return tally(await Promise.all(normal));
}

const stopAll = async (state) => {
  state.stop = true;
  for (const s of state.sockets) s.destroy();
  await sleep(2500);
};

async function main() {
  const samples = [];
  const sampler = setInterval(() => samples.push(rssKiB()), 250);
  const rssStart = rssKiB();
  console.log(`server-load: quibrant-server pid ${pid} on ${HOST}:${port}, ${long ? 'long' : 'short'} run, RSS at start ${rssStart} KiB`);

  // Below the limits and without other load, only the head deadline closes slow clients.
  const lone = { stop: false, reconnect: false, open: 0, answered: 0, closedAfter: [], sockets: new Set() };
  for (let i = 0; i < 200; i++) trickle(lone);
  await sleep(12000);
  const loneClosed = lone.closedAfter.map((ms) => ms / 1000);

  const ka = { stop: false, connected: 0, answers: 0, reconnects: 0, sockets: new Set() };
  for (let i = 0; i < cfg.keepAlive; i++) holdKeepAlive(i, ka);
  await sleep(1000);

  const slow = { stop: false, reconnect: true, open: 0, answered: 0, closedAfter: [], sockets: new Set() };
  for (let i = 0; i < cfg.slow; i++) trickle(slow);
  await sleep(500);

  // Normal requests every 100 ms while the slow clients trickle.
  const normal = [];
  const slowEnd = performance.now() + cfg.slowSeconds * 1000;
  while (performance.now() < slowEnd) {
    normal.push(oneRequest('/index.html'));
    await sleep(100);
  }
  const normalTally = tally(await Promise.all(normal));
  const rssSlow = rssKiB();

  // Bursts above the limit, slow clients and keep-alive connections still on.
  const bursts = [];
  const rssAfterBurst = [];
  for (let round = 0; round < cfg.burstRounds; round++) {
    const burst = [];
    for (let i = 0; i < cfg.burstSize; i++) burst.push(oneRequest(i % 2 ? '/big.bin' : '/index.html', `127.0.5.${i % 250}`));
    bursts.push(tally(await Promise.all(burst)));
    await sleep(1500);
    rssAfterBurst.push(rssKiB());
  }

  ka.stop = slow.stop = true;
  for (const s of [...ka.sockets, ...slow.sockets]) s.destroy();
  await sleep(3000);  // lingering closes end within 2 s

  // 2,000 keep-alive connections from 20 addresses, 100 each: more than the server holds (1,024)
  // and than each address may (64). Answered ones must still give way to a stranger.
  const crowd = { stop: false, connected: 0, answers: 0, reconnects: 0, sockets: new Set() };
  for (let i = 0; i < 2000; i++) holdKeepAlive(i, crowd, (n) => `127.0.6.${1 + (n % 20)}`);
  await sleep(3000);
  const crowdTally = await normalFor(8);
  await stopAll(crowd);

  // Tricklers that reconnect at once, 600 from 4 addresses (150 each, above the 64 an address may
  // hold): a stranger must get through, and so must a normal client from a trickler's address.
  const storm = { stop: false, reconnect: true, reconnectMs: 0, open: 0, answered: 0, closedAfter: [], sockets: new Set() };
  let stormN = 0;
  for (let i = 0; i < 600; i++) trickle(storm, () => `127.0.7.${1 + (stormN++ % 4)}`);
  await sleep(2000);
  const [stormTally, ownTally] = await Promise.all([normalFor(8), normalFor(8, '127.0.7.1')]);
  await stopAll(storm);

  const rssEnd = rssKiB();
  clearInterval(sampler);

  const closed = slow.closedAfter.map((ms) => ms / 1000);
  console.log(`limits: server defaults (1024 connections, 64 per address, 10 s for a whole head, 32 KiB heads)`);
  console.log(`head deadline: ${lone.closedAfter.length} of 200 slow clients alone closed by the server, s after opening: ` +
    `min ${loneClosed.length ? Math.min(...loneClosed).toFixed(1) : '-'} p50 ${pct(loneClosed, 0.5)?.toFixed(1)} max ${loneClosed.length ? maxOf(loneClosed).toFixed(1) : '-'}`);
  console.log(`keep-alive: ${cfg.keepAlive} held, ${ka.answers} answers on them, ${ka.reconnects} reconnects after being shed or timed out`);
  console.log(`slow clients: ${cfg.slow} trickling one header line per 4 s from 1000 addresses and reconnecting at once, ${closed.length} closed by the server ` +
    `(s after opening: p50 ${pct(closed, 0.5)?.toFixed(1)} max ${closed.length ? maxOf(closed).toFixed(1) : '-'}), ${slow.answered} got any bytes`);
  console.log(`normal requests during the trickle: ${fmt(normalTally)}`);
  bursts.forEach((t, i) => console.log(`burst ${i + 1} of ${cfg.burstSize}: ${fmt(t)}`));
  console.log(`2,000 keep-alive from 20 addresses: ${crowd.answers} answers on them, ${crowd.reconnects} reconnects; ` +
    `normal requests from another address: ${fmt(crowdTally)}`);
  console.log(`600 reconnecting tricklers from 4 addresses: ${storm.closedAfter.length} closed by the server; ` +
    `normal requests from another address: ${fmt(stormTally)}`);
  console.log(`  normal requests from a trickler's own address: ${fmt(ownTally)}`);
  console.log(`RSS KiB: start ${rssStart}, after the trickle ${rssSlow}, after each burst ${rssAfterBurst.join(' ')}, ` +
    `peak ${maxOf(samples)}, end ${rssEnd}`);

  const problems = [];
  // In every scenario a normal client from an address of its own is answered, 200, within the limit.
  for (const [name, t] of [['the trickle', normalTally], ['the keep-alive crowd', crowdTally], ['the trickler storm', stormTally]]) {
    if (t.ok !== t.n) problems.push(`${t.n - t.ok} of ${t.n} normal requests during ${name} not answered 200`);
    if (t.max > cfg.answerLimitMs) problems.push(`a normal request during ${name} took ${t.max.toFixed(0)} ms`);
  }
  if (bursts.some((t) => t.hung)) problems.push('a burst connection hung instead of being answered or refused');
  if (lone.closedAfter.length !== 200) problems.push('a lone slow client outlived the head deadline');
  // Hundreds of thousands of connections came and went: any state left behind per connection shows here.
  const growth = rssEnd - rssSlow;
  if (growth > 8 * 1024) problems.push(`RSS with every connection closed is ${growth} KiB above the RSS during the trickle`);
  console.log(problems.length ? `server-load: FAILED: ${problems.join('; ')}` : 'server-load: passed');
  process.exit(problems.length ? 1 : 0);
}

main();
